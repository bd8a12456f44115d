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
#include "scenes/ingame_scene.h"

using namespace kestrel;

TEST(InGameScene, ScreenshotWithHud) {
  constexpr int kW = 1280, kH = 720;
  OffscreenContext ctx;
  if (!ctx.Create(kW, kH)) GTEST_SKIP() << "no offscreen GL context here: " << ctx.error();
  SavedState::Close();
  GameManager::cameFromMenu = false;
  World w;
  RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
  w.scenes().Register(kInGameSceneName, kInGameSceneIndex, [](World& world) { BuildInGameScene(world); });
  w.scenes().LoadSceneNow(kInGameSceneName);
  GameManager* gm = GameManager::_instance.get();
  ASSERT_NE(gm, nullptr);
  gm->levelNumber = 2;  // level 2 shows the task bar (level 1 shows the help instead)
  for (int i = 0; i < 30; ++i) w.Step(1.0 / 60.0);
  ASSERT_NE(LevelData::_instance.get(), nullptr);
  rs.DrawFrame(w, kW, kH);
  UiRenderer::Draw(w, kW, kH);
  ASSERT_TRUE(rs.error().empty()) << rs.error();

  const auto px = Screenshot::ReadPixels(kW, kH);
  ASSERT_EQ(px.size(), static_cast<size_t>(kW * kH * 4));
  // The health bar's fill (green) at the top left, the fire button (red) at the bottom right.
  auto at = [&](int x, int yFromTop) { return &px[static_cast<size_t>(yFromTop * kW + x) * 4]; };
  const uint8_t* hp = at(190, 42);
  EXPECT_GT(hp[1], 150);
  EXPECT_LT(hp[0], 120);
  const uint8_t* fire = at(kW - 130 + 60, kH - 150);
  EXPECT_GT(fire[0], 150);
  EXPECT_LT(fire[1], 100);

  const char* dir = std::getenv("KESTREL_SCREENSHOT_DIR");
  const std::string path =
      (dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path()) / "kestrel_ingame.png";
  std::string err;
  EXPECT_TRUE(Screenshot::Capture(path, &err)) << err;

  // The level-complete page over the scene.
  gm->ShowLevelCompletePage();
  w.Step(1.0 / 60.0);
  rs.DrawFrame(w, kW, kH);
  UiRenderer::Draw(w, kW, kH);
  std::filesystem::path page = path;
  page.replace_filename("kestrel_ingame_complete.png");
  EXPECT_TRUE(Screenshot::Capture(page, &err)) << err;
  Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight);
}
