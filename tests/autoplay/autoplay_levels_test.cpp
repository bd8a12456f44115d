// The bot plays every level of the game's content headless, with each level's intended bike
// and gun, in one process at a fixed 1/60 s frame. Each level must end on its complete page
// within its countdown; told not to shoot, the bot must run out of time; aiming and shooting
// alone (no steering) must win the first levels on the first bike and gun; and a career from
// a fresh install, shopping between levels with what they paid, must get through them all.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "autoplay/autoplay_director.h"
#include "level/level_content.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/store/saved_state.h"
#include "progress/game_enum.h"
#include "progress/shop_catalog.h"
#include "scenes/ingame_scene.h"
#include "scenes/menu_scene.h"

namespace kestrel {
namespace {

struct PlayResult {
  std::vector<LevelReport> reports;
  std::string lines;
};

struct Style {
  bool shoot = true;
  bool steer = true;
  bool career = false;
};

PlayResult Play(std::vector<int> levels, Style style = {}) {
  SavedState::Close();  // an in-memory store: saved progress of the machine stays untouched
  World world;
  world.scenes().Register(kMenuSceneName, kMenuSceneIndex, BuildMenuScene);
  world.scenes().Register(kInGameSceneName, kInGameSceneIndex, [](World& w) { BuildInGameScene(w); });
  std::ostringstream out;
  AutoplayPlan plan;
  plan.levels = std::move(levels);
  plan.shoot = style.shoot;
  plan.steer = style.steer;
  plan.career = style.career;
  plan.seed = 7;
  plan.report = &out;
  auto& director = world.CreateGameObject("AutoplayDirector").AddComponent<AutoplayDirector>();
  director.plan = plan;
  // Far more than every level's countdown plus its result pages, so a hang fails, not stalls.
  for (int frame = 0; frame < 60 * 60 * 120 && !director.finished(); ++frame) world.Step(1.0 / 60.0);
  EXPECT_TRUE(director.finished()) << "the bot did not get through its levels";
  PlayResult run{director.reports, out.str()};
  SavedState::Close();
  return run;
}

TEST(AutoplayLevels, EveryLevelIsCompletedWithItsIntendedBikeAndGun) {
  const auto& specs = GameLevels();
  ASSERT_EQ(specs.size(), 15u);
  std::vector<int> all;
  for (const LevelSpec& s : specs) all.push_back(s.number);
  const PlayResult run = Play(all);
  ASSERT_EQ(run.reports.size(), specs.size()) << run.lines;
  for (const LevelReport& r : run.reports) {
    const LevelSpec& spec = specs[static_cast<size_t>(r.level - 1)];
    SCOPED_TRACE("level " + std::to_string(r.level) + ": " + ToJsonLine(r));
    EXPECT_EQ(r.bike, spec.bike);
    EXPECT_EQ(r.gun, spec.gun);
    EXPECT_EQ(r.fireInput, "button");
    EXPECT_EQ(r.indestructible, 0) << "every counted target can be destroyed";
    EXPECT_EQ(r.outcome, "complete");
    // The cops on the train count like every other target.
    const int counted = spec.countedTargets();
    EXPECT_LE(r.seconds, spec.timeToReach);
    EXPECT_EQ(r.destroyed, counted);
    EXPECT_EQ(r.coins, spec.reward + 1000 * counted);
  }
}

TEST(AutoplayLevels, NotShootingRunsOutOfTime) {
  const PlayResult run = Play({7}, {.shoot = false});
  ASSERT_EQ(run.reports.size(), 1u) << run.lines;
  const LevelReport& r = run.reports[0];
  EXPECT_EQ(r.outcome, "fail") << run.lines;
  EXPECT_EQ(r.reason, "time up") << run.lines;
  EXPECT_EQ(r.destroyed, 0);
  EXPECT_EQ(r.shots, 1) << "only the door shot";
  EXPECT_EQ(r.coins, 0);
}

TEST(AutoplayLevels, SameSeedSameReport) {
  EXPECT_EQ(Play({2}).lines, Play({2}).lines);
}

// A new player who has not found the steering yet: the bike rolls on by itself and only the
// aim and the FIRE button are used, on the bike and gun a fresh install owns.
TEST(AutoplayLevels, AimingAndShootingAloneWinTheFirstThreeLevels) {
  const PlayResult run = Play({1, 2, 3}, {.steer = false});
  ASSERT_EQ(run.reports.size(), 3u) << run.lines;
  for (const LevelReport& r : run.reports) {
    SCOPED_TRACE(ToJsonLine(r));
    EXPECT_EQ(r.outcome, "complete");
    EXPECT_EQ(r.bike, 0);
    EXPECT_EQ(r.gun, 0);
  }
}

// From a fresh install, in order, with only what the levels pay: before each level the shops
// sell the best bike and gun the coins reach, and that is at least what the level is made for.
TEST(AutoplayLevels, CareerFromAFreshInstallAffordsEveryLevelsGear) {
  const auto& specs = GameLevels();
  std::vector<int> all;
  for (const LevelSpec& s : specs) all.push_back(s.number);
  const PlayResult run = Play(all, {.career = true});
  const std::vector<int> bikePrices = ShopCatalog::Bikes().Prices();
  const std::vector<int> gunPrices = ShopCatalog::Guns().Prices();
  int expectedLevel = 1, replays = 0, balance = 0;
  for (const LevelReport& r : run.reports) {
    SCOPED_TRACE(ToJsonLine(r));
    ASSERT_EQ(r.level, expectedLevel) << "levels are played in order, a failed one again";
    const LevelSpec& spec = specs[static_cast<size_t>(r.level - 1)];
    EXPECT_GE(r.bike, spec.bike) << "the bike the level is made for is affordable by then";
    EXPECT_GE(r.gun, spec.gun) << "the gun the level is made for is affordable by then";
    // The balance moves by exactly what was bought and what the level paid.
    if (r.boughtBike > 0) balance -= bikePrices[static_cast<size_t>(r.boughtBike)];
    if (r.boughtGun > 0) balance -= gunPrices[static_cast<size_t>(r.boughtGun)];
    balance += r.coins;
    EXPECT_EQ(r.balance, balance);
    if (r.outcome == "complete")
      ++expectedLevel;
    else
      ++replays;
  }
  EXPECT_EQ(expectedLevel, static_cast<int>(specs.size()) + 1) << run.lines;
  std::cout << "career: " << specs.size() << " levels, " << replays << " replayed, " << balance << " coins left\n";
}

TEST(AutoplayLevels, LevelArgument) {
  std::string error;
  EXPECT_EQ(ParseAutoplayLevels("all", 3, error), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ParseAutoplayLevels("2", 3, error), (std::vector<int>{2}));
  for (const char* bad : {"0", "4", "x", "1.5", "-1"}) {
    error.clear();
    EXPECT_TRUE(ParseAutoplayLevels(bad, 3, error).empty()) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
}  // namespace kestrel
