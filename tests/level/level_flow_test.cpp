// The level played headless: the scene built from a small level set, time stepped at 1/60 s.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "level/game_manager.h"
#include "progress/hand_over.h"
#include "level/level_complete.h"
#include "level/level_data.h"
#include "level/level_fail.h"
#include "level/widgets.h"
#include "level/world_bounds_guard.h"
#include "platform/input/input_feed.h"
#include "platform/physics/physics.h"
#include "vehicles/bike_camera.h"
#include "vehicles/bike_control.h"
#include "combat/shootable_box.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "progress/game_enum.h"
#include "menu/level_selection.h"
#include "menu/upgrade.h"
#include "menu/upgrade_guns.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/store/saved_state.h"
#include "scenes/ingame_scene.h"
#include "vehicles/level_link.h"

using namespace kestrel;

namespace {

constexpr double kFrame = 1.0 / 60.0;

LevelSpec MakeLevel(int number, float time, int counted, int traffic, int reward) {
  LevelSpec l;
  l.number = number;
  l.reward = reward;
  l.timeToReach = time;
  l.task = "Task of level " + std::to_string(number);
  l.startPoint.position = {float(number) * 10, 0.5f, 0};
  l.startPoint.eulerAngles = {0, 90, 0};
  for (int i = 0; i < counted + traffic; ++i) {
    TargetSpec t;
    t.name = "T" + std::to_string(i);
    t.kind = i < counted ? "police_car" : "car";
    t.counted = i < counted;
    t.pose.position = {0, 0, 20.0f + float(i) * 10};
    l.targets.push_back(t);
  }
  return l;
}

class LevelFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    SavedState::Close();  // in memory, empty
    HandOver::Reset();  // nothing handed over from a menu
    Time::setTimeScale(1);
    levels = {MakeLevel(1, 120, 3, 1, 500), MakeLevel(2, 65.5f, 5, 2, 750), MakeLevel(3, 120, 4, 0, 500)};
    world.scenes().Register("MainMenu", 1, [](World& w) { w.CreateGameObject("Menu"); });
    world.scenes().Register(kInGameSceneName, kInGameSceneIndex, [this](World& w) { BuildInGameScene(w, levels); });
  }
  void TearDown() override {
    Time::setTimeScale(1);
    SavedState::Close();
  }

  // Opens the scene on its own with the given 1-based level, bike and gun.
  void Open(int level, int bike = 1, int gun = 1) {
    world.scenes().LoadSceneNow(kInGameSceneName);
    gm = GameManager::_instance.get();
    ASSERT_NE(gm, nullptr);
    gm->levelNumber = level;
    gm->bikeNumber = bike;
    gm->gunNumber = gun;
    Run(kFrame);  // first frame: set-up
    Run(kFrame);  // the level's own first frame
    ld = LevelData::_instance.get();
    ASSERT_NE(ld, nullptr);
  }
  // What the doors do when shot open.
  void OpenDoors() {
    gm->startGame = true;
    ld->StartCountDown();
    ld->EnableAiCarMovement();
    gm->TaskBarTweenOut();
  }
  void Run(double seconds) {
    const int n = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < std::max(n, 1); ++i) world.Step(kFrame);
  }
  // Runs until `pred` holds; the game time it took.
  template <class P>
  double Until(P pred, double limit = 30) {
    const double t0 = Time::time();
    while (!pred() && Time::time() - t0 < limit) world.Step(kFrame);
    return Time::time() - t0;
  }

  static std::string Label(const Ref<GameObject>& go) { return widgets::GetText(go.get()); }
  float Ring() const { return widgets::GetFill(gm->preLfRotator.get()).value_or(-1); }

  World world;
  std::vector<LevelSpec> levels;
  GameManager* gm = nullptr;
  LevelData* ld = nullptr;
};

}  // namespace

TEST_F(LevelFlow, SetUpFromTheScenesOwnValues) {
  Open(2, 3, 4);
  EXPECT_EQ(gm->myLevel.get(), gm->levels[1].get());
  EXPECT_TRUE(gm->myLevel->activeSelf());
  EXPECT_EQ(gm->currentPlayerBike.get(), gm->playerBikes[2].get());
  EXPECT_EQ(gm->currentGun.get(), gm->playerGuns[3].get());
  EXPECT_TRUE(gm->currentPlayerBike->activeSelf());
  EXPECT_TRUE(gm->currentGun->activeInHierarchy());
  EXPECT_NEAR(gm->currentPlayerBike->transform().position().x, 20, 1e-4);
  EXPECT_NEAR(gm->currentPlayerBike->transform().eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(gm->followCam->target.get(), gm->currentPlayerBike.get());
  EXPECT_FALSE(gm->helpImg->activeSelf());  // only level 1 shows help
  EXPECT_TRUE(gm->taskBar->activeSelf());
  EXPECT_EQ(ld->noOfTargets, 5);
  EXPECT_EQ(ld->noOfTargetsWhenLevelStart, 5);
  ASSERT_NE(ld->startContainer.get(), nullptr);
  EXPECT_EQ(ld->startContainer->transform().parent(), &gm->myLevel->transform());
}

// The menu's choices: bike and gun 0-based, level 1-based; every other level switched off.
TEST_F(LevelFlow, SetUpFromTheMenuValues) {
  LevelSelection::levelNumber = 3;
  Upgrade::carIndex = 2;
  UpgradeGuns::gunIndex = 0;
  GameManager::cameFromMenu = true;
  world.scenes().LoadSceneNow(kInGameSceneName);
  gm = GameManager::_instance.get();
  gm->levels[0]->SetActive(true);  // a level left on in the scene is switched off
  Run(kFrame);
  GameManager::cameFromMenu = false;
  EXPECT_EQ(gm->levelNumber, 3);
  EXPECT_EQ(gm->bikeNumber, 2);
  EXPECT_EQ(gm->gunNumber, 0);
  EXPECT_EQ(gm->myLevel.get(), gm->levels[2].get());
  EXPECT_FALSE(gm->levels[0]->activeSelf());
  EXPECT_EQ(gm->currentPlayerBike.get(), gm->playerBikes[2].get());
  EXPECT_EQ(gm->currentGun.get(), gm->playerGuns[0].get());
  EXPECT_TRUE(gm->currentPlayerBike->activeSelf());
}

// The vehicles see the running level's controller and objective through Level().
TEST_F(LevelFlow, VehiclesReachTheRunningLevel) {
  EXPECT_EQ(Level(), nullptr) << "no level before the scene is open";
  Open(2);
  LevelLink* level = Level();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->currentPlayerBike(), gm->currentPlayerBike.get());
  EXPECT_FALSE(level->startGame());
  EXPECT_FALSE(level->startTimer());
  OpenDoors();
  EXPECT_TRUE(level->startGame());
  EXPECT_TRUE(level->startTimer());
  level->setStartGame(false);
  EXPECT_FALSE(gm->startGame);

  EXPECT_FLOAT_EQ(level->ReduceHealth(0.25f), 0.75f);
  EXPECT_FLOAT_EQ(widgets::GetFill(gm->playerHealth.get()).value_or(-1), 0.75f);
  level->ShowExtraText("Busted");
  EXPECT_TRUE(gm->extraTextStrip->activeSelf());
  EXPECT_EQ(Label(gm->extraText), "Busted");

  level->ShowLevelFailPageAfter(1);
  Run(0.5);
  EXPECT_FALSE(gm->levelFail->activeSelf());
  Run(0.6);
  EXPECT_TRUE(gm->levelFail->activeSelf());
}

TEST_F(LevelFlow, LevelOneShowsHelpAndHidesTheTaskBar) {
  Open(1);
  EXPECT_TRUE(gm->helpImg->activeSelf());
  EXPECT_FALSE(gm->taskBar->activeSelf());
  EXPECT_EQ(ld->noOfTargets, 3);  // the traffic car does not count
}

TEST_F(LevelFlow, CountdownTicksTimeUpAndContinueOffer) {
  Open(1);  // 120 s
  OpenDoors();
  EXPECT_EQ(Label(gm->timeerText), "--:--");  // untouched until the first tick
  Run(1.0 + kFrame);
  EXPECT_FLOAT_EQ(ld->timeToReach, 119);
  EXPECT_EQ(Label(gm->timeerText), "1:59");
  const double toTimeUp = Until([&] { return ld->timeUp; }, 200);
  EXPECT_NEAR(toTimeUp, 119, 0.05);  // 120 s after the doors opened
  EXPECT_FLOAT_EQ(ld->timeToReach, 0);
  EXPECT_FALSE(ld->startTimer);
  EXPECT_FALSE(gm->startGame);
  EXPECT_EQ(Label(gm->timeerText), "0:00");
  EXPECT_TRUE(gm->extraTextStrip->activeSelf());
  EXPECT_EQ(Label(gm->extraText), "Time Up !!!");
  EXPECT_FALSE(gm->isPreLf);
  EXPECT_NEAR(Until([&] { return gm->isPreLf; }), 2, 0.05);
  EXPECT_TRUE(gm->preLevelFail->activeSelf());
}

TEST_F(LevelFlow, CountdownFromAFractionEndsBelowZero) {
  Open(2);  // 65.5 s
  OpenDoors();
  Run(1.0 + 0.5 * kFrame);
  EXPECT_EQ(Label(gm->timeerText), "1:04");
  Run(1.0);
  EXPECT_EQ(Label(gm->timeerText), "1:03");
  Run(63.0);
  EXPECT_FLOAT_EQ(ld->timeToReach, 0.5f);  // shows 0:00 but is not yet time-up
  EXPECT_EQ(Label(gm->timeerText), "0:00");
  EXPECT_FALSE(ld->timeUp);
  Run(1.0);
  EXPECT_FLOAT_EQ(ld->timeToReach, -0.5f);
  EXPECT_EQ(Label(gm->timeerText), "0:00");
  EXPECT_TRUE(ld->timeUp);
}

TEST_F(LevelFlow, CrashFreezesTheBikeAndOffersAContinueThreeSecondsLater) {
  Open(3);
  OpenDoors();
  Run(2);
  gm->YouCrashed();
  EXPECT_FALSE(gm->startGame);
  EXPECT_TRUE(gm->playerCrashed);
  EXPECT_FALSE(gm->currentGun->activeSelf());
  EXPECT_NEAR(Until([&] { return !gm->playerCrashed; }), 0.1, 0.02);
  EXPECT_NEAR(Until([&] { return gm->isPreLf; }) + 0.1, 3, 0.05);
  EXPECT_FLOAT_EQ(Ring(), 1);
  Run(2.5);
  EXPECT_NEAR(Ring(), 0.5f, 0.01f);
  EXPECT_NEAR(Until([&] { return gm->levelFail->activeSelf(); }) + 2.5, 5, 0.05);
  EXPECT_FALSE(gm->isPreLf);
  EXPECT_FALSE(gm->preLevelFail->activeSelf());
  EXPECT_FLOAT_EQ(Ring(), 0);
}

TEST_F(LevelFlow, RewardedContinueAfterTimeUpRestartsTheCountdown) {
  Open(1);
  OpenDoors();
  ld->timeToReach = 1;
  Until([&] { return gm->isPreLf; });
  EXPECT_TRUE(ld->timeUp);
  gm->VideoSuccessEvent();
  EXPECT_FALSE(gm->isPreLf);
  EXPECT_FALSE(gm->preLevelFail->activeSelf());
  EXPECT_FALSE(gm->extraTextStrip->activeSelf());
  EXPECT_TRUE(gm->startGame);
  EXPECT_FALSE(ld->timeUp);
  EXPECT_TRUE(ld->startTimer);
  EXPECT_FLOAT_EQ(ld->timeToReach, 60);
  Run(1.0 + kFrame);
  EXPECT_FLOAT_EQ(ld->timeToReach, 59);
  EXPECT_EQ(Label(gm->timeerText), "0:59");
}

TEST_F(LevelFlow, RewardedContinueAfterACrashKeepsTheRunningCountdown) {
  Open(3);
  OpenDoors();
  Run(10.0 + kFrame);
  gm->YouCrashed();
  Until([&] { return gm->isPreLf; });
  const float left = ld->timeToReach;  // it kept ticking through the crash
  EXPECT_FLOAT_EQ(left, 120 - 13);
  Run(1);
  widgets::SetFill(gm->playerHealth.get(), 0);
  const float ringBefore = Ring();
  EXPECT_LT(ringBefore, 1);
  gm->VideoSuccessEvent();
  EXPECT_FLOAT_EQ(Ring(), 1);  // full again for the next offer
  EXPECT_FLOAT_EQ(widgets::GetFill(gm->playerHealth.get()).value_or(-1), 1);
  EXPECT_FLOAT_EQ(ld->timeToReach, left - 1 + 60);
  EXPECT_TRUE(gm->currentGun->activeSelf());
  EXPECT_TRUE(gm->startGame);
  Run(2);
  EXPECT_FLOAT_EQ(ld->timeToReach, left - 1 + 58);  // one routine, one tick a second
  Run(5);
  EXPECT_FALSE(gm->levelFail->activeSelf());  // the offer is over: no level fail
}

TEST_F(LevelFlow, PauseFreezesTheCountdownAndDelayedCalls) {
  Open(1);
  OpenDoors();
  Run(3.0 + kFrame);
  gm->PauseGame();
  EXPECT_TRUE(gm->PausePage->activeSelf());
  const float left = ld->timeToReach;
  Run(10);
  EXPECT_FLOAT_EQ(ld->timeToReach, left);
  gm->YouCrashed();
  Run(10);
  EXPECT_FALSE(gm->isPreLf);  // the crash's delayed calls wait too
  gm->ResumeGame();
  EXPECT_FALSE(gm->PausePage->activeSelf());
  EXPECT_NEAR(Until([&] { return gm->isPreLf; }), 3, 0.05);
  Run(1);
  const float ring = Ring();
  gm->PauseGame();
  Run(10);
  EXPECT_FLOAT_EQ(Ring(), ring);  // the ring stands still while paused
  EXPECT_FALSE(gm->levelFail->activeSelf());
  gm->ResumeGame();
  Run(1);
  EXPECT_NEAR(Ring(), ring - 0.2f, 0.01f);
}

TEST_F(LevelFlow, TargetCounter) {
  Open(2);
  EXPECT_EQ(Label(gm->remainingTargets), "5 / 5");
  EXPECT_EQ(Label(gm->levelTaskDesc), "Task of level 2");
  ld->noOfTargets -= 1;  // what a destroyed counted target does
  gm->UpdateTargetCount();
  EXPECT_EQ(Label(gm->remainingTargets), "4 / 5");
}

TEST_F(LevelFlow, LateCarsAndTheContainer) {
  levels[1].targets[3].late = true;
  levels[1].targets[4].late = true;
  levels[1].lateCarsEnabled = true;
  Open(2);
  ASSERT_EQ(ld->toBeEnabledList.size(), 2u);
  GameObject* first = ld->toBeEnabledList[0].get();
  GameObject* second = ld->toBeEnabledList[1].get();
  EXPECT_EQ(ld->noOfTargets, 5);  // counted like any other target
  OpenDoors();
  EXPECT_FALSE(first->activeSelf());
  EXPECT_NEAR(Until([&] { return !ld->startContainer->activeSelf(); }), 10, 0.05);
  EXPECT_NEAR(Until([&] { return first->activeSelf(); }) + 10, 32, 0.05);
  EXPECT_FALSE(second->activeSelf());
  EXPECT_NEAR(Until([&] { return second->activeSelf(); }), 2, 0.05);
}

TEST_F(LevelFlow, LevelCompletePaysOnceAndUnlocks) {
  SavedState::SetInt(GameEnum::totalCoins, 100);
  SavedState::SetInt(GameEnum::levelUnlocked, 3);
  Open(3);  // reward 500, 4 targets
  OpenDoors();
  gm->ShowLevelCompletePage();
  EXPECT_FALSE(ld->startTimer);
  auto* page = gm->levelComplete->GetComponent<LevelComplete>();
  EXPECT_EQ(page->killedBonus, 4000);
  EXPECT_EQ(page->levelCoins, 500);
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), 4600);
  EXPECT_EQ(SavedState::GetInt(GameEnum::levelUnlocked), 4);
  EXPECT_EQ(Label(page->copsKilledTxt), " 4");
  EXPECT_EQ(Label(page->levelRewardTxt), "500 ");
  EXPECT_EQ(Label(page->killedBonusTxt), " 4000");
  EXPECT_EQ(Label(page->totalScoreTxt), " 4500");
  EXPECT_EQ(Label(page->totalCoinsText), "4600");
  gm->ShowLevelCompletePage();  // a repeated hand-over
  Run(1);
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), 4600);
  EXPECT_EQ(SavedState::GetInt(GameEnum::levelUnlocked), 4);

  Open(2);  // an earlier level completed afterwards unlocks nothing
  gm->ShowLevelCompletePage();
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), 4600 + 750 + 5000);
  EXPECT_EQ(SavedState::GetInt(GameEnum::levelUnlocked), 4);
}

// Near the top of the int range a payment keeps the top instead of wrapping round, and the
// coins and the unlock of a result are saved as one transaction.
TEST_F(LevelFlow, LevelResultsSaturateAndAreOneTransaction) {
  const std::string dir = ::testing::TempDir() + "kestrel_results_" + std::to_string(::getpid());
  ASSERT_TRUE(SavedState::Open(dir + "/saved_state.db"));
  SavedState::SetInt(GameEnum::totalCoins, 2147483000);
  SavedState::SetInt(GameEnum::levelUnlocked, 3);
  Open(3);
  OpenDoors();
  const uint64_t commits = SavedState::commitCount();
  gm->ShowLevelCompletePage();
  EXPECT_EQ(SavedState::commitCount(), commits + 1);
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), INT_MAX);
  EXPECT_EQ(SavedState::GetInt(GameEnum::levelUnlocked), 4);
  EXPECT_EQ(Label(gm->levelComplete->GetComponent<LevelComplete>()->totalCoinsText), std::to_string(INT_MAX));

  SavedState::SetInt(GameEnum::totalCoins, 2147483000);
  Open(2);
  ld->noOfTargets = 0;
  gm->ShowLevelFailPage();
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), INT_MAX);
  SavedState::Close();
  ASSERT_TRUE(SavedState::Open(dir + "/saved_state.db"));
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), INT_MAX);
  EXPECT_EQ(SavedState::GetInt(GameEnum::levelUnlocked), 4);
  SavedState::Close();
  std::filesystem::remove_all(dir);
}

TEST_F(LevelFlow, LevelFailPaysForTheTargetsDestroyed) {
  SavedState::SetInt(GameEnum::levelUnlocked, 2);
  Open(2);  // 5 targets
  ld->noOfTargets = 2;
  gm->ShowLevelFailPage();
  auto* page = gm->levelFail->GetComponent<LevelFail>();
  EXPECT_EQ(page->copsKilled, 3);
  EXPECT_EQ(page->remainingCopsWhenLevelFail, 2);
  EXPECT_EQ(page->killedBonus, 3000);
  EXPECT_EQ(page->levelCoins, 0);
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), 3000);
  EXPECT_EQ(SavedState::GetInt(GameEnum::levelUnlocked), 2);
  EXPECT_EQ(Label(page->copsKilledTxt), " 3");
  EXPECT_EQ(Label(page->levelRewardTxt), "0 ");
  EXPECT_EQ(Label(page->killedBonusTxt), " 3000");
  EXPECT_EQ(Label(page->totalScoreTxt), " 3000");
  gm->ShowLevelFailPage();
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), 3000);

  Open(2);  // failed before any target fell
  gm->ShowLevelFailPage();
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), 3000);
}

TEST_F(LevelFlow, TimeScaleIsBackAtOneAfterHomeAndRestart) {
  Open(1);
  gm->PauseGame();
  gm->Restart();
  Run(kFrame);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(world.scenes().activeScene().name, kInGameSceneName);
  EXPECT_NE(GameManager::_instance.get(), nullptr);
  GameManager::_instance->PauseGame();
  GameManager::_instance->Home();
  Run(kFrame);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(world.scenes().activeScene().name, "MainMenu");
}

TEST_F(LevelFlow, NextShowsLoadingAfterAShortDelayThenTheMenu) {
  Open(3);
  gm->ShowLevelCompletePage();
  auto* page = gm->levelComplete->GetComponent<LevelComplete>();
  page->NextBtnClick();
  Run(0.25);
  EXPECT_FALSE(gm->loading->activeSelf());
  EXPECT_EQ(world.scenes().activeScene().name, kInGameSceneName);
  Run(0.1);
  EXPECT_EQ(world.scenes().activeScene().name, "MainMenu");
}

TEST_F(LevelFlow, PoliceSirensAlternate) {
  Open(1);
  const int seq[] = {2, 1, 2};
  for (int expected : seq) {
    gm->PoliceSound();
    EXPECT_EQ(gm->policeSoundIndex, expected);
  }
}

TEST_F(LevelFlow, TaskBarSlidesOutAndIn) {
  Open(3);
  gm->TaskBarTweenOut();
  Run(0.25);
  EXPECT_NEAR(gm->taskBar->transform().localPosition().y, 365, 3);
  Run(0.3);
  EXPECT_FLOAT_EQ(gm->taskBar->transform().localPosition().y, 500);
  gm->TaskBarTweenIn();
  Run(0.6);
  EXPECT_FLOAT_EQ(gm->taskBar->transform().localPosition().y, 230);
}

// Coming from the menu, the level gives the music player its own clip, looping.
TEST_F(LevelFlow, LevelMusicReplacesTheMenuMusicOnTheMusicPlayer) {
  GameObject& player = world.CreateGameObject("BGSoundManager");
  world.DontDestroyOnLoad(player);
  auto& source = player.AddComponent<AudioSource>();
  source.clip = AudioClip::Synth("music");
  source.Play();
  LevelSelection::levelNumber = 2;
  Upgrade::carIndex = 0;
  UpgradeGuns::gunIndex = 0;
  GameManager::cameFromMenu = true;
  world.scenes().LoadSceneNow(kInGameSceneName);
  Run(kFrame);
  GameManager::cameFromMenu = false;
  gm = GameManager::_instance.get();
  ASSERT_NE(gm, nullptr);
  ASSERT_TRUE(gm->playBgSound);
  EXPECT_EQ(source.clip, gm->playBgSound);
  EXPECT_NE(source.clip, AudioClip::Synth("music"));
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(source.loop);
  EXPECT_EQ(gm->playBg.get(), &player);
}

// A helicopter shot down stops flying and falls under gravity until it is removed.
TEST_F(LevelFlow, ShotDownHelicopterFalls) {
  TargetSpec heli;
  heli.name = "Heli";
  heli.kind = "helicopter";
  heli.counted = true;
  heli.health = 5.0f;
  heli.pose.position = {0, 30, 40};
  heli.offset = {10, 25, 10};
  levels[0].targets.push_back(heli);
  Open(1);
  OpenDoors();
  Run(2.5);  // the controller takes the bike after 2 s
  GameObject* go = world.FindByPath("/Levels/Level_1/Targets/Heli");
  ASSERT_NE(go, nullptr);
  auto* box = go->GetComponent<ShootableBox>();
  ASSERT_NE(box, nullptr);
  const float flying = go->transform().position().y;
  EXPECT_GT(flying, 20);
  box->Damage(box->currentHealth);
  Run(1.5);
  const float fell = flying - go->transform().position().y;
  EXPECT_GT(fell, 8) << "about g t^2 / 2 = 11 m in 1.5 s";
  EXPECT_TRUE(go->activeSelf());
  Run(3);
  EXPECT_FALSE(go->activeSelf()) << "removed about 4 s after the fatal hit";
}

// The world is walled in, and a bike that still gets below it is put back on its last safe
// place instead of falling while the countdown runs out.
TEST_F(LevelFlow, TheWorldIsWalledInAndABikeBelowItIsPutBack) {
  Open(1);  // starts on a street, in the clear along both axes
  OpenDoors();
  GameObject* bike = gm->currentPlayerBike.get();
  ASSERT_NE(bike, nullptr);
  // Riding straight ahead in any direction meets a wall before the ground ends (from a
  // street crossing clear of the container, the targets and the buildings, along the middle
  // lanes since cars park at the kerbs).
  const Vector3 from{-6, 1.5f, -6};
  for (Vector3 dir : {Vector3{0, 0, 1}, Vector3{0, 0, -1}, Vector3{1, 0, 0}, Vector3{-1, 0, 0}}) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(from, dir, hit, 800)) << dir.x << "," << dir.z;
    GameObject* wall = hit.gameObject();
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->name(), "EdgeWall");
    const Vector3 at = from + dir * hit.distance;
    EXPECT_LT(std::max(std::fabs(at.x), std::fabs(at.z)), 400.0f);
  }
  Run(3);  // on its wheels for a while: a safe place is known
  auto* guard = gm->GetComponent<WorldBoundsGuard>();
  ASSERT_NE(guard, nullptr);
  const Vector3 safe = guard->safePosition();
  bike->transform().setPosition({safe.x, -40, safe.z});
  Run(kFrame * 3);
  EXPECT_EQ(guard->recoveries(), 1);
  EXPECT_GT(bike->transform().position().y, -1);
  EXPECT_LT((bike->transform().position() - safe).magnitude(), 1.0f);
  Run(1);
  EXPECT_EQ(guard->recoveries(), 1) << "and it stays in the world";
  EXPECT_TRUE(gm->startGame);
  // A target still to shoot is put back too, or the level could never be completed.
  GameObject* car = world.FindByPath("/Levels/Level_1/Targets/T0");
  ASSERT_NE(car, nullptr);
  const Vector3 carAt = car->transform().position();
  car->transform().setPosition({carAt.x, -60, carAt.z});
  Run(0.6);  // the targets are looked at twice a second
  EXPECT_EQ(guard->targetRecoveries(), 1);
  EXPECT_LT((car->transform().position() - carAt).magnitude(), 3.0f);
  EXPECT_TRUE(car->activeSelf());
  EXPECT_EQ(ld->noOfTargets, 3) << "still to be shot";
}

// The view keeps out of the rider and the bike, also pulled in by the start container's walls
// and with the aim turned any way; C steps through the bike's viewpoints, which the screen
// shows.
TEST_F(LevelFlow, TheViewKeepsOutOfTheRiderAndShowsTheBikesViewpoints) {
  levels[0].container.position = {levels[0].startPoint.position.x, 0, 0};  // the bike waits inside
  levels[0].container.eulerAngles = levels[0].startPoint.eulerAngles;
  Open(1);
  Run(1);  // the bike camera takes the bike after 0.5 s
  GameObject* bike = gm->currentPlayerBike.get();
  GameObject* cam = world.FindWithTag("MainCamera");
  GameObject* pivot = world.Find("Pivot");
  ASSERT_TRUE(bike && cam && pivot);
  // The bike and its seated rider, in the bike's space, with the near plane around them.
  Transform* helmet = bike->transform().Find("MainBody/Rider/Torso/Neck/Helmet");
  Transform* chest = bike->transform().Find("MainBody/Rider/Torso/Chest");
  ASSERT_TRUE(helmet && chest);
  auto clearOfBike = [&] {
    const Vector3 c = cam->transform().position();
    const Vector3 p = bike->transform().InverseTransformPoint(c);
    const bool outsideBike = std::fabs(p.x) > 0.5f || p.y > 1.3f || std::fabs(p.z) > 1.3f;
    return outsideBike && (helmet->position() - c).magnitude() > 1.3f && (chest->position() - c).magnitude() > 1.3f;
  };
  for (float yaw = 0; yaw < 360; yaw += 45) {
    pivot->transform().setLocalEulerAngles({0, yaw, 0});
    Run(kFrame);
    EXPECT_TRUE(clearOfBike()) << "aim yaw " << yaw;
  }
  pivot->transform().setLocalEulerAngles({});
  BikeCamera* chooser = BikeCamera::instance.get();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->Switch, 0) << "the ride starts in the chase view";
  ASSERT_EQ(chooser->cameraSwitchView.size(), 2u);
  OpenDoors();
  ld->startContainer->SetActive(false);  // gone, as after its opening
  Run(1);
  for (int view = 1; view <= 2; ++view) {
    InputFeed::Key(KeyCode::C, true);
    Run(kFrame);
    InputFeed::Key(KeyCode::C, false);
    Run(0.5);
    EXPECT_EQ(chooser->Switch, view);
    EXPECT_LT((cam->transform().position() - chooser->cameraSwitchView[static_cast<size_t>(view - 1)]->position()).magnitude(), 0.05f)
        << "viewpoint " << view << " is on the screen";
    if (view == 1) {
      EXPECT_TRUE(clearOfBike()) << "viewpoint 1";
    }
  }
  // Viewpoint 2 is the rider's eyes: ahead of the helmet, which stays behind the view.
  const Vector3 toHelmet = helmet->position() - cam->transform().position();
  EXPECT_GT(toHelmet.magnitude(), 0.15f + 0.1f);
  EXPECT_LT(Vector3::Dot(toHelmet, cam->transform().forward()), 0.0f);
  InputFeed::Key(KeyCode::C, true);
  Run(kFrame);
  InputFeed::Key(KeyCode::C, false);
  Run(kFrame);
  EXPECT_EQ(chooser->Switch, 0);
  InputFeed::Clear();
}
