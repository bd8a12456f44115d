/*
 * Runs one level from set-up to its result page. Start picks the level, bike and gun, places the
 * bike and starts the music. A crash goes through a chain of delayed calls that ends in a continue
 * offer, whose ring Update drains; the offer ends in the fail page or, after a rewarded video, in
 * a reset that puts the player back. The isPreLf flag ties these together: it is true just while
 * an offer runs, and the drain, the decline button and the video answer each test it. The
 * remaining methods serve buttons, effects and sounds.
 */
#include "level/game_manager.h"

#include <string>

#include "audio/audio_clip_manager.h"
#include "level/level_data.h"
#include "level/wall_clip_protection.h"
#include "level/widgets.h"
#include "level/cross_fade.h"
#include "progress/saved_game.h"
#include "ads/ad_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_settings.h"
#include "vehicles/bike_control.h"

namespace kestrel {

namespace {

// Tells the ad scheduler, when one exists (it lives in the start-up scene), which page shows.
void RunAdActions(AdManager::PageType page, int levelNo, int score) {
  if (AdManager* ads = AdManager::instance.get()) ads->RunActions(page, levelNo, score);
}

// An unset or destroyed reference is skipped, so a scene may leave out a page or effect without
// its callers having to check.
void SetShown(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}

// The index counts from 0. One outside the list is logged and gives null, which the callers store
// and later test, so a wrong number costs the missing object and not a crash.
GameObject* At(const std::vector<Ref<GameObject>>& list, int index, const char* what) {
  if (index < 0 || index >= static_cast<int>(list.size())) {
    LogError("GameManager: no ", what, " at index ", index, " (", list.size(), " in the scene)");
    return nullptr;
  }
  return list[static_cast<size_t>(index)].get();
}

// The level music on the music player's source, looping from its start.
void StartMusicOn(GameObject* player, const AudioClipPtr& clip) {
  AudioSource* source = player ? player->GetComponent<AudioSource>() : nullptr;
  if (!source) return;
  // Without a clip the source keeps the one it already has.
  if (clip) source->clip = clip;
  source->loop = true;
  source->Play();
}

void StopMusic(const Ref<GameObject>& player) {
  if (GameObject* go = player.get())
    if (AudioSource* source = go->GetComponent<AudioSource>()) source->Stop();
}

}  // namespace

void GameManager::Awake() {
  // Set in Awake, which runs before Start, so other components can reach the manager from their
  // own Start.
  _instance = this;
  // The camera on the named rig comes first; a search of the whole scene is the fallback when the
  // rig or its component is absent.
  if (GameObject* rig = world().Find("Cameras")) followCam = rig->GetComponent<VehicleFollowCamera>();
  if (!followCam) followCam = world().FindObjectOfType<VehicleFollowCamera>();
  RunAdActions(AdManager::PageType::InGame, 1, 0);
}

void GameManager::Start() {
  SetLevelsAndBikes();
  RenderSettings::fog = true;
  StartMusic();
}

// The choice has two sources that count differently. From the menu, HandOver gives bike and gun
// indexes from 0 and a level number from 1; otherwise the scene's own three numbers all count from
// 1. So bikeIndex 2 from the menu and bikeNumber 3 set in the scene both pick playerBikes[2], and
// after a menu start bikeNumber holds the index from 0.
void GameManager::SetLevelsAndBikes() {
  const char* came = cameFromMenu ? "True" : "False";
  Log("CameFromMenu___", came);
  if (cameFromMenu) {
    Log("CameFromMenu___", came);
    for (const auto& l : levels) SetShown(l, false);
    bikeNumber = HandOver::bikeIndex;
    currentPlayerBike = At(playerBikes, bikeNumber, "bike");
    gunNumber = HandOver::gunIndex;
    currentGun = At(playerGuns, gunNumber, "gun");
    levelNumber = HandOver::levelNumber;
    myLevel = At(levels, levelNumber - 1, "level");
  } else {
    myLevel = At(levels, levelNumber - 1, "level");
    currentPlayerBike = At(playerBikes, bikeNumber - 1, "bike");
    currentGun = At(playerGuns, gunNumber - 1, "gun");
  }
  // The level is switched on before LevelData::_instance is read for the start point. Keep this
  // order, so that level data which registers itself on activation is there in time.
  SetShown(myLevel, true);
  if (GameObject* bike = currentPlayerBike.get()) {
    bike->SetActive(true);
    LevelData* level = LevelData::_instance.get();
    if (GameObject* start = level ? level->startPoint.get() : nullptr)
      bike->transform().SetPositionAndRotation(start->transform().position(), start->transform().rotation());
  }
  SetShown(currentGun, true);
  if (VehicleFollowCamera* rig = followCam.get()) rig->SetTarget(currentPlayerBike.get());
  // The first level shows the help image in place of the task bar; DesktopControls looks at the
  // same image to hold back its key list.
  if (levelNumber == 1) {
    SetShown(helpImg, true);
    SetShown(taskBar, false);
  }
}

void GameManager::StartMusic() {
  if (cameFromMenu) {
    playBg = world().Find("BGSoundManager");
    StartMusicOn(playBg.get(), playBgSound);
  }
  if (playBg) {
    playBg = world().Find("BGSoundManager");
    StartMusicOn(playBg.get(), playBgSound);
  }
}

// Drains the offer's ring by the frame's share of preLfTime: if that were 10, a 0.02 s frame would
// take off 0.002. The ring's fill is itself the remaining time, with no separate clock. Clamping
// makes the last step land on exactly 0, which is why the plain comparison is enough to end the
// offer.
void GameManager::Update() {
  if (!isPreLf) return;
  auto fill = widgets::GetFill(preLfRotator.get());
  if (!fill) return;
  const float next = Mathf::Clamp01(*fill - Time::deltaTime() / preLfTime);
  widgets::SetFill(preLfRotator.get(), next);
  if (next == 0) EndContinueOffer();
}

// Clearing isPreLf stops the drain in Update, so the fail page is opened once, and makes a later
// decline or video answer do nothing.
void GameManager::EndContinueOffer() {
  ShowLevelFailPage();
  SetShown(preLevelFail, false);
  isPreLf = false;
}

void GameManager::DeclineContinue() {
  // Only an offer still running ends; a second tap, or one after a rewarded video, does nothing.
  if (isPreLf) EndContinueOffer();
}

void GameManager::FixedUpdate() {
  // True for about 0.1 s after a crash, until PlayerCrashFalse runs. The push needs the camera's
  // body to be non-kinematic, which YouCrashed sees to before it raises the flag.
  if (!playerCrashed) return;
  GameObject* cam = mainCamera();
  if (!cam) return;
  if (auto* body = cam->GetComponent<Rigidbody>()) body->AddForce(transform().up() * 80.0f, ForceMode::Force);
  const Quaternion q = cam->transform().localRotation();
  cam->transform().setLocalRotation(Quaternion::Euler(q.x + 5, q.y + 10, q.z + 5));
}

void GameManager::UpdateTargetCount() {
  LevelData* level = LevelData::_instance.get();
  if (!level) return;
  widgets::SetText(remainingTargets.get(),
                std::to_string(level->noOfTargets) + " / " + std::to_string(level->noOfTargetsWhenLevelStart));
}

void GameManager::TaskBarTweenOut() { MoveTaskBar(500); }
void GameManager::TaskBarTweenIn() { MoveTaskBar(230); }

void GameManager::MoveTaskBar(float y) {
  GameObject* bar = taskBar.get();
  if (!bar) return;
  // A move still running is stopped first, or two coroutines would write the same height each
  // frame. The new one starts from where the bar is now, so turning back halfway does not make it
  // jump.
  StopCoroutine(taskBarMove_);
  taskBarMove_ = StartCoroutine(TaskBarMove(bar->transform().localPosition().y, y));
}

// A 0.5 s linear move of the bar's local height; the other coordinates stay.
Routine GameManager::TaskBarMove(float fromY, float toY) {
  constexpr double kSeconds = 0.5;
  const double start = Time::time();
  for (;;) {
    // Fetched again on each pass, because the bar may be destroyed while the coroutine waits for
    // the next frame.
    GameObject* bar = taskBar.get();
    if (!bar) co_return;
    // Share of the move done: 0.25 s into a move from 230 to 500, t is 0.5 and the height 365. The
    // loop ends after the position for t of 1 or more has been written, so the bar does not stop
    // short.
    const float t = static_cast<float>((Time::time() - start) / kSeconds);
    Vector3 p = bar->transform().localPosition();
    p.y = Mathf::Lerp(fromY, toY, t);
    bar->transform().setLocalPosition(p);
    if (t >= 1) co_return;
    co_await NextFrame{};
  }
}

void GameManager::BloodFadeIn() {
  GameObject* blood = bloodEffect.get();
  if (!blood) return;
  blood->SetActive(true);
  // Enabling the object leaves its fade waiting for delayTime; this call starts it at once.
  if (CrossFade* fade = blood->GetComponent<CrossFade>()) fade->FadeIn();
  Invoke("BloodFadeOut", 1.0);
}

// Uses FadeOutEnd because FadeOut would queue another fade-in. The object stays active, merely
// faded to alpha 0.
void GameManager::BloodFadeOut() {
  if (GameObject* blood = bloodEffect.get())
    if (CrossFade* fade = blood->GetComponent<CrossFade>()) fade->FadeOutEnd();
}

// Starts the crash sequence, timed by delayed calls: the camera is thrown for about 0.1 s, the
// bike is frozen after 1 s, and the continue offer appears 2 s after that, so 3 s from the crash.
// ResetPlayerAndBike undoes the changes made here; a new change to the camera, gun or bike needs
// its counterpart there.
void GameManager::YouCrashed() {
  Log("You Totally Crashed");
  GameObject* bike = currentPlayerBike.get();
  if (GameObject* blast = aiCarBlastEff.get(); blast && bike) {
    blast->transform().SetParent(&bike->transform());
    blast->transform().setPosition(bike->transform().position() + Vector3(0, 0, -1));
    // Off and on again, so an effect left active by an earlier crash starts afresh.
    blast->SetActive(false);
    blast->SetActive(true);
  }
  startGame = false;
  // The wall guard stays off while physics moves the camera; after a continue, ProtectCamEnable
  // turns it back on.
  SetWallClip(false);
  if (GameObject* cam = mainCamera()) {
    // Collider before body, the reverse of the order in ResetPlayerAndBike, so the body already
    // has its shape when it begins to move.
    if (auto* box = cam->GetComponent<BoxCollider>()) box->setEnabled(true);
    if (auto* body = cam->GetComponent<Rigidbody>()) {
      body->setUseGravity(true);
      body->setIsKinematic(false);
    }
  }
  playerCrashed = true;
  if (GameObject* cam = mainCamera()) cam->transform().setPosition(cam->transform().position() + Vector3(2, 0, 0));
  SetShown(currentGun, false);
  Invoke("BikeKinematicTrue", 1.0);
  Invoke("PlayerCrashFalse", 0.1);
}

void GameManager::PlayerCrashFalse() { playerCrashed = false; }

// A kinematic body no longer answers to forces, so the wreck holds still while the offer is on its
// way and until ResetPlayerAndBike frees it.
void GameManager::BikeKinematicTrue() {
  SetBikeKinematic(true);
  Invoke("ShowPreLevelFail", 2.0);
}

void GameManager::ProtectCamEnable() { SetWallClip(true); }

// The drain starts from whatever fill the ring has; it is not filled here but in
// VideoSuccessEvent, after the previous offer.
void GameManager::ShowPreLevelFail() {
  SetShown(preLevelFail, true);
  isPreLf = true;
}

// Takes the player back into the level after a rewarded video. The flag goes down first so Update
// leaves the ring alone, and the ring is filled again so that another crash gets a full offer.
void GameManager::VideoSuccessEvent() {
  isPreLf = false;
  widgets::SetFill(preLfRotator.get(), 1);
  SetShown(preLevelFail, false);
  ResetPlayerAndBike();
  SetShown(extraTextStrip, false);
  if (LevelData* level = LevelData::_instance.get()) {
    level->timeToReach += 60;
    // The count is started again only if it had run out; one that is still going just gets the
    // longer limit and is not started twice.
    if (level->timeUp) {
      level->StartCountDown();
      level->timeUp = false;
    }
  }
}

// Reverses YouCrashed: the camera's body is kinematic again, the gun is back, the bike can move
// and the health bar is full. The wall guard follows 1 s later, once the camera is back in place.
void GameManager::ResetPlayerAndBike() {
  startGame = true;
  if (GameObject* cam = mainCamera()) {
    cam->transform().setPosition({0, 0, 0});
    cam->transform().setLocalRotation(Quaternion());
    // Body first, then the collider: the physics layer must not see a body change while
    // the collider it just lost is still waiting to leave the body's shape.
    if (auto* body = cam->GetComponent<Rigidbody>()) {
      body->setUseGravity(false);
      body->setIsKinematic(true);
    }
    if (auto* box = cam->GetComponent<BoxCollider>()) box->setEnabled(false);
  }
  SetShown(currentGun, true);
  SetBikeKinematic(false);
  widgets::SetFill(playerHealth.get(), 1);
  Invoke("ProtectCamEnable", 1.0);
  if (GameObject* pivot = world().Find("Pivot")) pivot->transform().setLocalRotation(Quaternion());
}

void GameManager::ShowLevelCompletePage() {
  StopMusic(playBg);
  AudioClipManager::Play(2);
  if (LevelData* level = LevelData::_instance.get()) level->startTimer = false;
  SetShown(levelComplete, true);
  // Levels count from 1 and rewards from 0, so level 3 earns levelReward[2]. A level with no entry
  // in the list reports a reward of 0.
  const int i = levelNumber - 1;
  const int reward = i >= 0 && i < static_cast<int>(levelReward.size()) ? levelReward[static_cast<size_t>(i)] : 0;
  RunAdActions(AdManager::PageType::LC, levelNumber, reward);
}

void GameManager::ShowLevelFailPage() {
  StopMusic(playBg);
  AudioClipManager::Play(3);
  RunAdActions(AdManager::PageType::LF, 1, 0);
  SetShown(levelFail, true);
}

// Only raises the flag, so a second press before it is cleared adds nothing.
void GameManager::OnShootDown() { shoot = true; }

void GameManager::BikeBrakeDown() {
  Log("Brake Bike Down");
  if (BikeControl* bike = PlayerBikeControl()) {
    bike->currentGear = 0;
    bike->Backward = true;
    bike->brakeHeld = true;
  }
}

// Goes to gear 4 whatever the gear was before braking, since BikeBrakeDown does not remember it.
void GameManager::BikeBrakeUp() {
  Log("Brake Bike Up");
  if (BikeControl* bike = PlayerBikeControl()) {
    bike->currentGear = 4;
    bike->Backward = false;
    bike->brakeHeld = false;
  }
}

// A time scale of 0 halts game time, so delayed calls and the offer's ring wait too; pausing just
// after a crash puts off the continue offer.
void GameManager::PauseGame() {
  SetShown(PausePage, true);
  Time::setTimeScale(0);
}

void GameManager::ResumeGame() {
  Time::setTimeScale(1);
  SetShown(PausePage, false);
}

void GameManager::Home() {
  // The time scale is global and outlives the scene; without this, leaving from the pause page
  // would start the next scene frozen.
  Time::setTimeScale(1);
  world().scenes().LoadScene("MainMenu");
}

void GameManager::Restart() {
  Time::setTimeScale(1);
  world().scenes().LoadScene(world().scenes().activeScene().buildIndex);
}

void GameManager::NextLevel() { world().scenes().LoadScene("MainMenu"); }

void GameManager::MoreGames() {
  if (AdManager* ads = AdManager::instance.get()) ads->ShowMoreGames();
}

void GameManager::FreeCoins() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) return;
  // Built on first use and then reused; it captures nothing, so the same callback fits every
  // request. Coins are added only when the video reports a reward.
  if (!freeCoinsCallback_)
    freeCoinsCallback_ = [](bool rewarded) {
      if (rewarded) AddCoins(kFreeCoinsReward);
    };
  ads->ShowRewardVideoWithCallback(freeCoinsCallback_);
}

void GameManager::WatchVideoAndContinue() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) return;
  // Holds a Ref and not a bare pointer, because the scene may be left while the video plays; the
  // answer then finds no manager and is dropped.
  ads->ShowRewardVideoWithCallback([self = Ref<GameManager>(this)](bool rewarded) {
    // Only while the offer is still up: a late answer must not revive a failed level.
    if (GameManager* gm = self.get(); rewarded && gm && gm->isPreLf) gm->VideoSuccessEvent();
  });
}

void GameManager::DisableControlsUI() { SetShown(bikeControlUI, false); }

// Alternates between two clips, the index naming the turn: from 2 it plays clip 5, then 4, then 5
// again. Any other index plays nothing and stays as it is, which keeps the sound off.
void GameManager::PoliceSound() {
  if (policeSoundIndex == 2) {
    AudioClipManager::Play(5);
    policeSoundIndex = 1;
  } else if (policeSoundIndex == 1) {
    AudioClipManager::Play(4);
    policeSoundIndex = 2;
  }
}

void GameManager::SetBikeKinematic(bool on) {
  if (GameObject* bike = currentPlayerBike.get())
    if (auto* body = bike->GetComponent<Rigidbody>()) body->setIsKinematic(on);
}

// Null when there is no bike or it has no BikeControl, so callers must test the result.
BikeControl* GameManager::PlayerBikeControl() const {
  GameObject* bike = currentPlayerBike.get();
  return bike ? bike->GetComponent<BikeControl>() : nullptr;
}

// Looked up by tag on each call and not cached, so callers test for null each time.
GameObject* GameManager::mainCamera() const { return world().FindWithTag("MainCamera"); }

void GameManager::SetWallClip(bool on) {
  GameObject* rig = world().Find("Cameras");
  if (WallClipProtection* guard = rig ? rig->GetComponent<WallClipProtection>() : nullptr) guard->setEnabled(on);
}

// Lists what can be reached by name. The methods that Invoke names as strings, such as
// BikeKinematicTrue and ProtectCamEnable, are registered here too, so renaming one means changing
// its string in both places. The music clip is exposed as its name, or as empty text when there is
// none.
void GameManager::Reflect(Reflector<GameManager>& r) {
  r.StaticField("_instance", &GameManager::_instance)
      .Field("playerBikes", &GameManager::playerBikes)
      .Field("levels", &GameManager::levels)
      .Field("playerGuns", &GameManager::playerGuns)
      .Field("levelNumber", &GameManager::levelNumber)
      .Field("bikeNumber", &GameManager::bikeNumber)
      .Field("gunNumber", &GameManager::gunNumber)
      .Field("myLevel", &GameManager::myLevel)
      .Field("currentPlayerBike", &GameManager::currentPlayerBike)
      .Field("currentGun", &GameManager::currentGun)
      .Field("levelReward", &GameManager::levelReward)
      .Field("loading", &GameManager::loading)
      .StaticField("cameFromMenu", &GameManager::cameFromMenu)
      .Field("helpImg", &GameManager::helpImg)
      .Field("levelComplete", &GameManager::levelComplete)
      .Field("levelFail", &GameManager::levelFail)
      .Field("PausePage", &GameManager::PausePage)
      .Field("preLevelFail", &GameManager::preLevelFail)
      .Field("preLfRotator", &GameManager::preLfRotator)
      .Property("playBgSound", [](GameManager& g) { return g.playBgSound ? g.playBgSound->name() : std::string(); })
      .Field("playBg", &GameManager::playBg)
      .Field("aiCarBlastEff", &GameManager::aiCarBlastEff)
      .Field("bloodEffect", &GameManager::bloodEffect)
      .Field("helicopterBlastEffect", &GameManager::helicopterBlastEffect)
      .Field("playerHealth", &GameManager::playerHealth)
      .Field("startGame", &GameManager::startGame)
      .Field("taskBar", &GameManager::taskBar)
      .Field("bikeControlUI", &GameManager::bikeControlUI)
      .Field("extraTextStrip", &GameManager::extraTextStrip)
      .Field("timeerText", &GameManager::timeerText)
      .Field("levelTaskDesc", &GameManager::levelTaskDesc)
      .Field("extraText", &GameManager::extraText)
      .Field("remainingTargets", &GameManager::remainingTargets)
      .Field("followCam", &GameManager::followCam)
      .Field("policeSoundIndex", &GameManager::policeSoundIndex)
      .Field("playerCrashed", &GameManager::playerCrashed)
      .Field("preLfTime", &GameManager::preLfTime)
      .Field("isPreLf", &GameManager::isPreLf)
      .Field("shoot", &GameManager::shoot)
      .Method("UpdateTargetCount", &GameManager::UpdateTargetCount)
      .Method("TaskBarTweenOut", &GameManager::TaskBarTweenOut)
      .Method("BloodFadeIn", &GameManager::BloodFadeIn)
      .Method("YouCrashed", &GameManager::YouCrashed)
      .Method("ShowPreLevelFail", &GameManager::ShowPreLevelFail)
      .Method("ShowLevelCompletePage", &GameManager::ShowLevelCompletePage)
      .Method("ShowLevelFailPage", &GameManager::ShowLevelFailPage)
      .Method("DeclineContinue", &GameManager::DeclineContinue)
      .Method("OnShootDown", &GameManager::OnShootDown)
      .Method("BikeBrakeDown", &GameManager::BikeBrakeDown)
      .Method("BikeBrakeUp", &GameManager::BikeBrakeUp)
      .Method("PauseGame", &GameManager::PauseGame)
      .Method("ResumeGame", &GameManager::ResumeGame)
      .Method("Home", &GameManager::Home)
      .Method("Restart", &GameManager::Restart)
      .Method("NextLevel", &GameManager::NextLevel)
      .Method("MoreGames", &GameManager::MoreGames)
      .Method("FreeCoins", &GameManager::FreeCoins)
      .Method("WatchVideoAndContinue", &GameManager::WatchVideoAndContinue)
      .Method("TaskBarTweenIn", &GameManager::TaskBarTweenIn)
      .Method("DisableControlsUI", &GameManager::DisableControlsUI)
      .Method("PoliceSound", &GameManager::PoliceSound)
      .Method("BloodFadeOut", &GameManager::BloodFadeOut)
      .Method("BikeKinematicTrue", &GameManager::BikeKinematicTrue)
      .Method("PlayerCrashFalse", &GameManager::PlayerCrashFalse)
      .Method("ProtectCamEnable", &GameManager::ProtectCamEnable)
      .Method("SetLevelsAndBikes", &GameManager::SetLevelsAndBikes)
      .Method("ResetPlayerAndBike", &GameManager::ResetPlayerAndBike)
      .Method("VideoSuccessEvent", &GameManager::VideoSuccessEvent);
}

KESTREL_REGISTER(GameManager)

}  // namespace kestrel
