// The combat parts of the real game scene, played headless: the door shot starts the level
// and a police car's gun reaches the bike through the open door at its first burst. Runs on
// the fixture levels (tests/fixtures/levels), so the shipped content can change freely.
#include <gtest/gtest.h>

#include <filesystem>

#include "combat/enemy_gun.h"
#include "level/game_manager.h"
#include "level/level_content.h"
#include "level/level_data.h"
#include "level/widgets.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/input/input_feed.h"
#include "platform/store/saved_state.h"
#include "progress/hand_over.h"
#include "scenes/ingame_scene.h"
#include "support/fixture_levels.h"

namespace kestrel {
namespace {

TEST(CombatInGame, DoorShotStartsTheLevelAndEnemyFireReachesTheBike) {
  SavedState::Close();
  HandOver::Reset();
  World w;
  w.scenes().Register(kInGameSceneName, kInGameSceneIndex,
                      [](World& world) { BuildInGameScene(world, kestrel::testing::FixtureLevels()); });
  w.scenes().LoadSceneNow(kInGameSceneName);
  GameManager* gm = GameManager::_instance.get();
  ASSERT_NE(gm, nullptr);
  gm->levelNumber = 1;
  for (int i = 0; i < 10; ++i) w.Step(1.0 / 60.0);
  EXPECT_FALSE(gm->startGame);
  InputFeed::Key(KeyCode::F, true);
  w.Step(1.0 / 60.0);
  InputFeed::Key(KeyCode::F, false);
  w.Step(1.0 / 60.0);
  ASSERT_TRUE(gm->startGame);
  ASSERT_FALSE(w.FindObjectsOfType<EnemyGun>().empty());
  double firstHurt = -1;
  const double opened = Time::time();
  while (Time::time() - opened < 14 && firstHurt < 0) {
    w.Step(1.0 / 60.0);
    if (widgets::GetFill(gm->playerHealth.get()).value_or(1) < 1) firstHurt = Time::time();
  }
  EXPECT_GT(firstHurt, 0) << "some enemy's ray reached the bike";
}

}  // namespace
}  // namespace kestrel
