// Plays the first level through the built game's driver to each of its endings, on the
// fixture levels of tests/fixtures/levels so the shipped content can change freely. Until the
// gun and the targets exist, the scenario does what they do through the registered
// operations: the door shot starts play, a destroyed counted target lowers the count. A
// resize through the driver redraws the level at the new size.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <string>

#include "driven_game.h"
#include "support/fixture_levels.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

using driven::Game;
using driven::kGm;
using driven::kLevel;

std::string FixtureLevels() { return kestrel::testing::FixtureLevelsDir(); }

class InGameScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* b = std::getenv("KESTREL_BINARY");
    if (!b || !fs::exists(b)) GTEST_SKIP() << "KESTREL_BINARY not set";
    dir_ = fs::temp_directory_path() / ("kestrel_ingame_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    setenv("KESTREL_LEVELS", FixtureLevels().c_str(), 1);  // the game started next inherits it
    game_ = std::make_unique<Game>(b, dir_.string());
    ASSERT_TRUE(game_->started());
  }
  void TearDown() override {
    game_.reset();
    unsetenv("KESTREL_LEVELS");
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::unique_ptr<Game> game_;
};

TEST_F(InGameScenario, CompleteTheLevel) {
  Game& g = *game_;
  g.StartLevel();
  EXPECT_EQ(g.Label("/Canvas/HUD/TargetPanel/TargetCounter"), "3 / 3");
  EXPECT_EQ(g.Label("/Canvas/HUD/TaskBar/TaskText"), "Shoot open the container door, then destroy the 3 police cars.");
  g.Advance(1.02);
  EXPECT_EQ(g.Label("/Canvas/HUD/TimerPanel/Timer"), "1:59");
  for (const char* target : {"PoliceCar_1", "PoliceCar_2", "PoliceCar_3"}) {
    g.Set(std::string(kLevel) + "/Targets/" + target, "GameObject", "activeSelf", false);
    const int left = g.Get(kLevel, "LevelData", "noOfTargets").get<int>() - 1;
    g.Set(kLevel, "LevelData", "noOfTargets", left);
    g.Call(kGm, "GameManager", "UpdateTargetCount");
  }
  EXPECT_EQ(g.Label("/Canvas/HUD/TargetPanel/TargetCounter"), "0 / 3");
  g.Call(kGm, "GameManager", "ShowLevelCompletePage");
  EXPECT_TRUE(g.Shown("/Canvas/LevelComplete"));
  EXPECT_EQ(g.Label("/Canvas/LevelComplete/CopsKilled"), " 3");
  EXPECT_EQ(g.Label("/Canvas/LevelComplete/LevelReward"), "500 ");
  EXPECT_EQ(g.Label("/Canvas/LevelComplete/KilledBonus"), " 3000");
  EXPECT_EQ(g.Label("/Canvas/LevelComplete/TotalScore"), " 3500");
  EXPECT_EQ(g.Pref("totalCoins"), 3500);
  EXPECT_EQ(g.Pref("levelUnlocked"), 2);
  g.Call(kGm, "GameManager", "ShowLevelCompletePage");  // a second hand-over pays nothing
  EXPECT_EQ(g.Pref("totalCoins"), 3500);
}

TEST_F(InGameScenario, TimeUpThenFail) {
  Game& g = *game_;
  g.StartLevel();
  g.Set(kLevel, "LevelData", "timeToReach", 2);
  g.Advance(2.02);
  EXPECT_EQ(g.Label("/Canvas/HUD/MessageStrip/MessageText"), "Time Up !!!");
  EXPECT_EQ(g.Label("/Canvas/HUD/TimerPanel/Timer"), "0:00");
  EXPECT_FALSE(g.Get(kGm, "GameManager", "startGame").get<bool>());
  g.Advance(1.9);
  EXPECT_FALSE(g.Shown("/Canvas/PreLevelFail"));
  g.Advance(0.15);
  EXPECT_TRUE(g.Shown("/Canvas/PreLevelFail"));
  g.Advance(4.9);
  EXPECT_FALSE(g.Shown("/Canvas/LevelFail"));
  g.Advance(0.15);
  EXPECT_TRUE(g.Shown("/Canvas/LevelFail"));
  EXPECT_EQ(g.Label("/Canvas/LevelFail/TotalScore"), " 0");
  EXPECT_TRUE(g.Pref("totalCoins").is_null() || g.Pref("totalCoins") == 0);
}

TEST_F(InGameScenario, CrashThenFailPaysForTheTargetsDestroyed) {
  Game& g = *game_;
  g.StartLevel();
  g.Set(kLevel, "LevelData", "noOfTargets", 1);  // two of three destroyed
  g.Call(kGm, "GameManager", "YouCrashed");
  g.Advance(2.95);
  EXPECT_FALSE(g.Shown("/Canvas/PreLevelFail"));
  g.Advance(0.1);
  EXPECT_TRUE(g.Shown("/Canvas/PreLevelFail"));
  g.Advance(5.05);
  EXPECT_TRUE(g.Shown("/Canvas/LevelFail"));
  EXPECT_EQ(g.Label("/Canvas/LevelFail/CopsKilled"), " 2");
  EXPECT_EQ(g.Pref("totalCoins"), 2000);
  EXPECT_TRUE(g.Pref("levelUnlocked").is_null());
}

TEST_F(InGameScenario, ContinueAfterTimeUpThenPauseAndRestart) {
  Game& g = *game_;
  g.StartLevel();
  g.Set(kLevel, "LevelData", "timeToReach", 1);
  g.Advance(3.1);
  EXPECT_TRUE(g.Shown("/Canvas/PreLevelFail"));
  // No ad scheduler in this build: the watch control does nothing and the offer drains on.
  g.Call("/Canvas/PreLevelFail/WatchVideoButton", "Button", "Click");
  EXPECT_TRUE(g.Get(kGm, "GameManager", "isPreLf").get<bool>());
  // The ad layer's rewarded result.
  g.Call(kGm, "GameManager", "VideoSuccessEvent");
  EXPECT_FALSE(g.Shown("/Canvas/PreLevelFail"));
  EXPECT_FALSE(g.Shown("/Canvas/HUD/MessageStrip"));
  EXPECT_EQ(g.Get(kLevel, "LevelData", "timeToReach"), 60);
  g.Advance(1.02);
  EXPECT_EQ(g.Label("/Canvas/HUD/TimerPanel/Timer"), "0:59");

  g.Call("/Canvas/HUD/PauseButton", "Button", "Click");
  EXPECT_TRUE(g.Shown("/Canvas/PausePage"));
  EXPECT_EQ(g.Send({{"cmd", "time"}})["timeScale"], 0);
  g.Advance(5);
  EXPECT_EQ(g.Label("/Canvas/HUD/TimerPanel/Timer"), "0:59");
  g.Call("/Canvas/PausePage/RestartButton", "Button", "Click");
  g.Advance(0.1);
  EXPECT_EQ(g.Send({{"cmd", "time"}})["timeScale"], 1);
  EXPECT_FALSE(g.Get(kGm, "GameManager", "startGame").get<bool>());  // a fresh level
  EXPECT_EQ(g.Label("/Canvas/HUD/TimerPanel/Timer"), "--:--");
}

}  // namespace

namespace {

// The menu's hand-over values pick the level, bike and gun (bike and gun 0-based).
TEST_F(InGameScenario, SetUpFromTheMenuValues) {
  Game& g = *game_;
  if (!g.Ask({{"cmd", "static_get"}, {"class", "LevelSelection"}, {"field", "levelNumber"}}).value("ok", false))
    GTEST_SKIP() << "the menu is not in this build";
  g.Send({{"cmd", "static_set"}, {"class", "LevelSelection"}, {"field", "levelNumber"}, {"value", 3}});
  g.Send({{"cmd", "static_set"}, {"class", "Upgrade"}, {"field", "carIndex"}, {"value", 4}});
  g.Send({{"cmd", "static_set"}, {"class", "UpgradeGuns"}, {"field", "gunIndex"}, {"value", 2}});
  g.Send({{"cmd", "static_set"}, {"class", "GameManager"}, {"field", "cameFromMenu"}, {"value", true}});
  g.Send({{"cmd", "load"}, {"scene", "InGame"}});
  EXPECT_EQ(g.Get(kGm, "GameManager", "myLevel"), "/Levels/Level_3");
  EXPECT_EQ(g.Get(kGm, "GameManager", "currentPlayerBike"), "/PlayerBikes/Bike_4");
  EXPECT_EQ(g.Get(kGm, "GameManager", "currentGun"), "/Cameras/Pivot/Main Camera/PlayerGuns/Gun_2");
  EXPECT_EQ(g.Label("/Canvas/HUD/TargetPanel/TargetCounter"), "4 / 4");
}

}  // namespace

namespace {

// The continue offer's and the level fail page's reward videos, through the sandbox networks
// of the service layer (an advert stays open 2 s in driver runs).
class InGameVideos : public InGameScenario {
 protected:
  void SetUp() override {
    InGameScenario::SetUp();
    if (!game_) return;
    game_.reset();  // the plain one starts in the game scene, without the service layer
    Restart({});
  }
  void Restart(const std::vector<std::string>& extra) {
    game_.reset();
    // A first start each time: its own data folder.
    const fs::path dir = dir_ / std::to_string(++runs_);
    fs::create_directories(dir);
    game_ = std::make_unique<Game>(std::getenv("KESTREL_BINARY"), dir.string(), Game::WithServices{}, extra);
    ASSERT_TRUE(game_->started());
    game_->PassStartUp();
  }
  int runs_ = 0;
};

// The level fail page's own interstitial (after its delay, open 2 s) has come and gone.
void ToTheFailPage(Game& g) {
  g.Advance(5.1);
  ASSERT_TRUE(g.Shown("/Canvas/LevelFail"));
  g.Advance(4);
}

void Crash(Game& g) {
  g.StartLevel();
  g.Call(kGm, "GameManager", "YouCrashed");
  g.Advance(3.05);
  ASSERT_TRUE(g.Shown("/Canvas/PreLevelFail"));
}

bool AdvertOpen(Game& g) { return !g.Send({{"cmd", "find"}, {"component", "AdOverlay"}})["paths"].empty(); }

TEST_F(InGameVideos, ARewardedVideoContinuesTheLevelWithSixtySecondsMore) {
  Game& g = *game_;
  Crash(g);
  const double timeBefore = g.Get(kLevel, "LevelData", "timeToReach").get<double>();
  g.Send({{"cmd", "click"}, {"path", "/Canvas/PreLevelFail/WatchVideoButton"}});
  g.Advance(0.2);
  ASSERT_TRUE(AdvertOpen(g));
  // The game stands still under the advert: the offer does not drain.
  g.Advance(1.5);
  EXPECT_TRUE(g.Shown("/Canvas/PreLevelFail"));
  g.Advance(1);
  EXPECT_FALSE(AdvertOpen(g));
  EXPECT_FALSE(g.Shown("/Canvas/PreLevelFail"));
  EXPECT_TRUE(g.Get(kGm, "GameManager", "startGame").get<bool>());
  EXPECT_EQ(g.Get("/Canvas/HUD/HealthBar/HealthFill", "Image", "fillAmount"), 1);
  EXPECT_NEAR(g.Get(kLevel, "LevelData", "timeToReach").get<double>(), timeBefore + 60, 0.5);
  g.Advance(6);
  EXPECT_FALSE(g.Shown("/Canvas/LevelFail"));
}

TEST_F(InGameVideos, ASkippedVideoLetsTheOfferDrainIntoTheFailPage) {
  Game& g = *game_;
  for (const char* n : {"admob", "ironsource", "vendor"})
    g.Send({{"cmd", "ad_sandbox"}, {"network", n}, {"set", {{"videoOutcome", "skip"}}}});
  Crash(g);
  g.Send({{"cmd", "click"}, {"path", "/Canvas/PreLevelFail/WatchVideoButton"}});
  g.Advance(2.5);
  EXPECT_FALSE(AdvertOpen(g));
  EXPECT_TRUE(g.Shown("/Canvas/PreLevelFail"));
  EXPECT_TRUE(g.Get(kGm, "GameManager", "isPreLf").get<bool>());
  g.Advance(5.1);
  EXPECT_TRUE(g.Shown("/Canvas/LevelFail"));
  EXPECT_FALSE(g.Get(kGm, "GameManager", "startGame").get<bool>());
}

TEST_F(InGameVideos, TheFreeCoinsVideoPaysAThousandWhenWatched) {
  Game& g = *game_;
  Crash(g);
  ToTheFailPage(g);
  const int before = g.Pref("totalCoins").get<int>();
  g.Send({{"cmd", "click"}, {"path", "/Canvas/LevelFail/FreeCoinsButton"}});
  g.Advance(3);
  EXPECT_EQ(g.Pref("totalCoins"), before + 1000);
  g.Advance(3);
  EXPECT_EQ(g.Pref("totalCoins"), before + 1000);
}

TEST_F(InGameVideos, WithNoVideoAnywhereTheFreeCoinsButtonOnlyToasts) {
  Restart({"--ad-sandbox", R"({"admob":{"videoFill":false},"ironsource":{"videoFill":false},"vendor":{"videoFill":false}})"});
  Game& g = *game_;
  Crash(g);
  ToTheFailPage(g);
  const int before = g.Pref("totalCoins").get<int>();
  const int64_t logFrom = g.Send({{"cmd", "log"}, {"since", 0}})["next"].get<int64_t>();
  g.Send({{"cmd", "click"}, {"path", "/Canvas/LevelFail/FreeCoinsButton"}});
  g.Advance(3);
  EXPECT_FALSE(AdvertOpen(g));
  EXPECT_EQ(g.Pref("totalCoins"), before);
  bool toasted = false;
  const Json lines = g.Send({{"cmd", "log"}, {"since", logFrom}})["lines"];
  for (const auto& line : lines)
    if (line["text"].get<std::string>().find("Video not ready to display") != std::string::npos) toasted = true;
  const Json events = g.Send({{"cmd", "services"}, {"since", 0}})["events"];
  for (const auto& e : events)
    if (e.value("kind", "") == "toast" && e.value("text", "").find("Video not ready to display") != std::string::npos)
      toasted = true;
  EXPECT_TRUE(toasted) << lines.dump(1);
}

// The share of a picture's pixels in the given box that hold more than the clear colour.
double DrawnShare(const unsigned char* rgba, int width, int x0, int y0, int x1, int y1) {
  int drawn = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
      if (p[0] + p[1] + p[2] > 30) ++drawn;
    }
  return static_cast<double>(drawn) / ((x1 - x0) * (y1 - y0));
}

TEST_F(InGameScenario, AResizedWindowIsDrawnWholeAtItsNewSizeAndABadSizeChangesNothing) {
  Game& g = *game_;
  g.StartLevel();
  const std::string file = (dir_ / "shot.png").string();
  auto shoot = [&](int w, int h) {
    const Json a = g.Send({{"cmd", "screenshot"}, {"file", file}});
    EXPECT_EQ(a.value("width", 0), w);
    EXPECT_EQ(a.value("height", 0), h);
    int pw = 0, ph = 0, n = 0;
    unsigned char* rgba = stbi_load(file.c_str(), &pw, &ph, &n, 4);
    ASSERT_NE(rgba, nullptr) << file;
    EXPECT_EQ(pw, w);
    EXPECT_EQ(ph, h);
    // The far corner too: the view and its targets follow the size, not only the picture.
    if (pw == w && ph == h) {
      EXPECT_GT(DrawnShare(rgba, w, w * 3 / 4, h * 3 / 4, w, h), 0.9) << w << "x" << h << " corner left undrawn";
    }
    stbi_image_free(rgba);
  };
  shoot(1280, 720);
  for (const Json& bad : {Json{{"cmd", "resize"}, {"width", 0}, {"height", 720}},
                          Json{{"cmd", "resize"}, {"width", 1280}, {"height", 100000}},
                          Json{{"cmd", "resize"}, {"width", 960.5}, {"height", 540}},
                          Json{{"cmd", "resize"}, {"width", "960"}, {"height", 540}},
                          Json{{"cmd", "resize"}, {"width", 960}}}) {
    const Json a = g.Ask(bad);
    EXPECT_EQ(a.value("ok", true), false) << bad.dump() << " -> " << a.dump();
    EXPECT_EQ(a.value("error", "").rfind("resize: ", 0), 0u) << a.dump();
  }
  shoot(1280, 720);
  // Smaller, then larger than the first context.
  for (auto [w, h] : {std::pair{960, 540}, std::pair{1600, 900}}) {
    const Json a = g.Send({{"cmd", "resize"}, {"width", w}, {"height", h}});
    EXPECT_EQ(a.value("width", 0), w);
    EXPECT_EQ(a.value("height", 0), h);
    g.Advance(0.1);
    shoot(w, h);
  }
}

}  // namespace
