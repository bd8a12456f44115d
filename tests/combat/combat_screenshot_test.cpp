// The game scene drawn headless after the door was shot open and a car was hit: the
// crosshair at the centre and the car's floating health bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "combat/gun.h"
#include "combat/shootable_box.h"
#include "level/game_manager.h"
#include "level/level_content.h"
#include "level/level_data.h"
#include "platform/app/offscreen_context.h"
#include "platform/core/scene_manager.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/store/saved_state.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_renderer.h"
#include "progress/hand_over.h"
#include "scenes/ingame_scene.h"
#include "support/fixture_levels.h"
#include "support/screenshot.h"

namespace kestrel {
namespace {

// Turns the pivot so the camera looks at `target`; the camera may sit tilted on the pivot,
// so the turn corrects the camera's own view.
void AimAt(World& w, Vector3 target) {
  GameObject* pivot = w.Find("Pivot");
  Camera* cam = Camera::main();
  for (int i = 0; i < 6; ++i) {
    const Vector3 d = target - cam->transform().position();
    pivot->transform().setRotation(Quaternion::FromToRotation(cam->transform().forward(), d) *
                                   pivot->transform().rotation());
  }
}

TEST(CombatScene, ScreenshotWithCrosshairAndTargetHealthBar) {
  constexpr int kW = 1280, kH = 720;
  kestrel::testing::OffscreenShot shot(kW, kH);
  if (!shot.ok()) GTEST_SKIP() << "no offscreen GL context here: " << shot.error();
  SavedState::Close();
  HandOver::Reset();
  World w;
  RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
  w.scenes().Register(kInGameSceneName, kInGameSceneIndex,
                      [](World& world) { BuildInGameScene(world, kestrel::testing::FixtureLevels()); });
  w.scenes().LoadSceneNow(kInGameSceneName);
  GameManager* gm = GameManager::_instance.get();
  ASSERT_NE(gm, nullptr);
  gm->levelNumber = 2;
  for (int i = 0; i < 10; ++i) w.Step(1.0 / 60.0);
  ASSERT_NE(LevelData::_instance.get(), nullptr);

  gm->OnShootDown();  // the door in front of the bike
  for (int i = 0; i < 90; ++i) w.Step(1.0 / 60.0);
  ASSERT_TRUE(gm->startGame) << "the door shot opened the container";

  GameObject* car = w.Find("TrafficCar_1");
  ASSERT_NE(car, nullptr);
  auto* box = car->GetComponent<ShootableBox>();
  ASSERT_NE(box, nullptr);
  const int before = box->currentHealth;
  AimAt(w, car->transform().position() + Vector3{0, 0.9f, 0});
  gm->OnShootDown();
  w.Step(1.0 / 60.0);
  w.Step(1.0 / 60.0);
  EXPECT_LT(box->currentHealth, before) << "the shots hit the car";
  ASSERT_TRUE(box->slider);
  EXPECT_LT(box->slider->fillAmount, 1.0f);
  AimAt(w, car->transform().position() + Vector3{0, 0.9f, 0});
  w.Step(1.0 / 60.0);

  shot.Draw(w, rs);
  ASSERT_TRUE(rs.error().empty()) << rs.error();
  const kestrel::testing::Pixels px = shot.Read();
  ASSERT_EQ(px.rgba.size(), static_cast<size_t>(kW * kH * 4));
  auto at = [&](int x, int yFromTop) { return px.at(x, yFromTop); };
  const uint8_t* cross = at(kW / 2 - 15, kH / 2);
  EXPECT_GT(cross[0] + cross[1] + cross[2], 3 * 200) << "the crosshair's left arm is white";

  // The bar's red fill, a little left of where the bar's centre lands on the screen.
  Camera* cam = Camera::main();
  const Vector3 barAt = cam->WorldToScreenPoint(box->healthBar->transform().position());
  ASSERT_GT(barAt.z, 0);
  bool red = false;
  for (int dx = -40; dx <= 0 && !red; dx += 2) {
    for (int dy = -4; dy <= 4 && !red; ++dy) {
      const uint8_t* p = at(static_cast<int>(barAt.x) + dx, kH - static_cast<int>(barAt.y) + dy);
      red = p[0] > 170 && p[1] < 110 && p[2] < 110;
    }
  }
  EXPECT_TRUE(red) << "the target's health bar shows near " << barAt.x << ", " << barAt.y;

  kestrel::testing::KeepScreenshot("kestrel_combat.png");
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// Level 1 before the door is shot: the hand hint, the door's target ring and the prompt.
TEST(CombatScene, ScreenshotOfTheFirstLevelsHints) {
  constexpr int kW = 1280, kH = 720;
  kestrel::testing::OffscreenShot shot(kW, kH);
  if (!shot.ok()) GTEST_SKIP() << "no offscreen GL context here: " << shot.error();
  SavedState::Close();
  HandOver::Reset();
  World w;
  RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
  w.scenes().Register(kInGameSceneName, kInGameSceneIndex,
                      [](World& world) { BuildInGameScene(world, kestrel::testing::FixtureLevels()); });
  w.scenes().LoadSceneNow(kInGameSceneName);
  GameManager* gm = GameManager::_instance.get();
  ASSERT_NE(gm, nullptr);
  gm->levelNumber = 1;
  for (int i = 0; i < 60; ++i) w.Step(1.0 / 60.0);
  GameObject* hand = w.Find("HelpHand");
  ASSERT_NE(hand, nullptr);
  EXPECT_TRUE(hand->activeInHierarchy());
  EXPECT_FALSE(w.Find("ShootButton")->GetComponent<Button>()->interactable);
  shot.Draw(w, rs);
  ASSERT_TRUE(rs.error().empty()) << rs.error();
  kestrel::testing::KeepScreenshot("kestrel_combat_level1.png");
}

}  // namespace
}  // namespace kestrel
