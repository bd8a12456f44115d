// The game scene drawn headless with its HUD, as a player sees it waiting in the container.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "level/game_manager.h"
#include "level/level_data.h"
#include "platform/app/offscreen_context.h"
#include "platform/core/scene_manager.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/store/saved_state.h"
#include "platform/ui/ui_renderer.h"
#include "progress/hand_over.h"
#include "scenes/ingame_scene.h"
#include "support/screenshot.h"

using namespace kestrel;

TEST(InGameScene, ScreenshotWithHud) {
  constexpr int kW = 1280, kH = 720;
  kestrel::testing::OffscreenShot shot(kW, kH);
  if (!shot.ok()) GTEST_SKIP() << "no offscreen GL context here: " << shot.error();
  SavedState::Close();
  HandOver::Reset();
  World w;
  RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
  w.scenes().Register(kInGameSceneName, kInGameSceneIndex, [](World& world) { BuildInGameScene(world); });
  w.scenes().LoadSceneNow(kInGameSceneName);
  GameManager* gm = GameManager::_instance.get();
  ASSERT_NE(gm, nullptr);
  gm->levelNumber = 2;  // level 2 shows the task bar (level 1 shows the help instead)
  for (int i = 0; i < 30; ++i) w.Step(1.0 / 60.0);
  ASSERT_NE(LevelData::_instance.get(), nullptr);
  shot.Draw(w, rs);
  ASSERT_TRUE(rs.error().empty()) << rs.error();

  const kestrel::testing::Pixels px = shot.Read();
  ASSERT_EQ(px.rgba.size(), static_cast<size_t>(kW * kH * 4));
  // The health bar's fill (green) at the top left, the fire button (red) at the bottom right.
  auto at = [&](int x, int yFromTop) { return px.at(x, yFromTop); };
  const uint8_t* hp = at(190, 42);
  EXPECT_GT(hp[1], 150);
  EXPECT_LT(hp[0], 120);
  const uint8_t* fire = at(kW - 130 + 60, kH - 150);
  EXPECT_GT(fire[0], 150);
  EXPECT_LT(fire[1], 100);

  kestrel::testing::KeepScreenshot("kestrel_ingame.png");

  // The level-complete page over the scene.
  gm->ShowLevelCompletePage();
  w.Step(1.0 / 60.0);
  shot.Draw(w, rs);
  kestrel::testing::KeepScreenshot("kestrel_ingame_complete.png");
}
