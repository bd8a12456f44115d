// The combat parts of the real game scene, played headless: the start container's door is the
// shootable, tagged body the aim marker sits on, the door shot starts the level and rolls the
// door up out of the way, and a police car's gun reaches the bike through the open door at its
// first burst. Runs on
// the fixture levels (tests/fixtures/levels), so the shipped content can change freely.
#include <gtest/gtest.h>

#include <filesystem>

#include "combat/enemy_gun.h"
#include "level/game_manager.h"
#include "level/level_content.h"
#include "level/level_data.h"
#include "level/widgets.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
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
  LevelData* level = LevelData::_instance.get();
  ASSERT_NE(level, nullptr);
  ASSERT_NE(level->startContainer.get(), nullptr);
  Transform* door = level->startContainer->transform().Find("Door");
  ASSERT_NE(door, nullptr);
  EXPECT_TRUE(door->gameObject().CompareTag("Door"));
  BoxCollider* doorBox = door->gameObject().GetComponent<BoxCollider>();
  ASSERT_NE(doorBox, nullptr);
  EXPECT_TRUE(doorBox->enabled()) << "the shut door holds the bike in";
  EXPECT_NE(door->gameObject().GetComponent<MeshRenderer>(), nullptr) << "the door is seen";
  Transform* marker = door->Find("AimMarker");
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->gameObject().activeInHierarchy());
  const float floorY = level->startContainer->transform().position().y;
  InputFeed::Key(KeyCode::F, true);
  w.Step(1.0 / 60.0);
  InputFeed::Key(KeyCode::F, false);
  w.Step(1.0 / 60.0);
  ASSERT_TRUE(gm->startGame);
  EXPECT_FALSE(doorBox->enabled()) << "the open door lets the bike out";
  EXPECT_FALSE(marker->gameObject().activeSelf()) << "the target goes with the shot";
  ASSERT_FALSE(w.FindObjectsOfType<EnemyGun>().empty());
  double firstHurt = -1;
  const double opened = Time::time();
  auto step = [&] {
    w.Step(1.0 / 60.0);
    if (firstHurt < 0 && widgets::GetFill(gm->playerHealth.get()).value_or(1) < 1) firstHurt = Time::time();
  };
  for (int i = 0; i < 90; ++i) step();
  // Rolled up into its drum: clear of the 3 m opening and no higher than the drum's top.
  const Bounds rolled = door->gameObject().GetComponent<MeshRenderer>()->worldBounds();
  EXPECT_GT(rolled.min.y, floorY + 2.9f) << "the door still hangs in the opening";
  EXPECT_LT(rolled.max.y, floorY + 3.45f) << "the door stands up out of the drum";
  while (Time::time() - opened < 14 && firstHurt < 0) step();
  EXPECT_GT(firstHurt, 0) << "some enemy's ray reached the bike";
}

}  // namespace
}  // namespace kestrel
