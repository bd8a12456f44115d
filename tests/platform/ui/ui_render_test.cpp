#include <gtest/gtest.h>

#include <memory>

#include "platform/app/offscreen_context.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace kestrel::test {
namespace {

struct Rgb {
  int r, g, b;
};

// Pixels inside a screen rectangle (origin bottom left) that pass `pred`.
template <class P>
int CountPixels(const std::vector<uint8_t>& px, int w, int h, Rect area, P pred) {
  int n = 0;
  for (int y = static_cast<int>(area.yMin()); y < static_cast<int>(area.yMax()); ++y)
    for (int x = static_cast<int>(area.xMin()); x < static_cast<int>(area.xMax()); ++x) {
      const uint8_t* p = &px[static_cast<size_t>((h - 1 - y) * w + x) * 4];
      n += pred(Rgb{p[0], p[1], p[2]}) ? 1 : 0;
    }
  return n;
}

GameObject& Place(World& w, Transform& parent, const char* name, Vector2 anchor, Vector2 size) {
  GameObject& go = w.CreateGameObject(name, &parent);
  auto& rt = go.AddComponent<RectTransform>();
  rt.SetAnchors(anchor, anchor);
  rt.sizeDelta = size;
  return go;
}

// A red health bar half filled on the left and a white label on the right, drawn over a
// dark-blue 3D clear through the renderer's overlay hook, at 640x360 (canvas scale 0.5).
TEST(UiRenderTest, ScreenshotShowsImageFillAndText) {
  OffscreenContext ctx;
  constexpr int kW = 640, kH = 360;
  if (!ctx.Create(kW, kH)) GTEST_SKIP() << "no offscreen GL context here: " << ctx.error();
  {
    World world;
    world.AddSystem(std::make_unique<RenderSystem>());
    auto& camGo = world.CreateGameObject("Camera");
    camGo.setTag("MainCamera");
    camGo.AddComponent<Camera>().backgroundColor = Color(0, 0, 0.3f);

    auto& canvasGo = world.CreateGameObject("HUD");
    canvasGo.AddComponent<RectTransform>();
    canvasGo.AddComponent<Canvas>();
    // 400x100 reference units at the left quarter: 200x50 pixels centred on (160, 180).
    auto& bar = Place(world, canvasGo.transform(), "Health", {0.25f, 0.5f}, {400, 100}).AddComponent<Image>();
    bar.color = Color::red();
    bar.type = ImageType::Filled;
    bar.fillMethod = FillMethod::Horizontal;
    bar.fillOrigin = OriginLeft;
    bar.fillAmount = 0.5f;
    auto& label = Place(world, canvasGo.transform(), "Label", {0.75f, 0.5f}, {500, 200}).AddComponent<Text>();
    label.text = "TASK COMPLETED.";
    label.fontSize = 60;
    label.alignment = TextAnchor::MiddleCenter;
    label.bold = true;

    // A floating health bar 5 m ahead of the camera: 1 m x 0.2 m at 0.01 m a unit.
    auto& floatGo = world.CreateGameObject("HealthBar_Canvas");
    floatGo.transform().setPosition({0, 0, 5});
    floatGo.transform().setLocalScale({0.01f, 0.01f, 0.01f});
    floatGo.AddComponent<RectTransform>().sizeDelta = {100, 20};
    floatGo.AddComponent<Canvas>().renderMode = RenderMode::WorldSpace;
    auto& fill = Place(world, floatGo.transform(), "Fill", {0.5f, 0.5f}, {100, 20});
    fill.AddComponent<Image>().color = Color::green();

    world.Step(1.0 / 60);
    auto px = Screenshot::ReadPixels(kW, kH);
    ASSERT_EQ(px.size(), static_cast<size_t>(kW * kH * 4));
    auto red = [](Rgb c) { return c.r > 200 && c.g < 40 && c.b < 40; };
    auto white = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    auto background = [](Rgb c) { return c.r < 20 && c.g < 20 && c.b > 60 && c.b < 90; };
    // The filled half (x 60..160) is red, the empty half (160..260) shows the background.
    EXPECT_EQ(CountPixels(px, kW, kH, {65, 160, 90, 40}, red), 90 * 40);
    EXPECT_EQ(CountPixels(px, kW, kH, {165, 160, 90, 40}, background), 90 * 40);
    // Glyphs: plenty of white inside the label's box, none outside it.
    int inLabel = CountPixels(px, kW, kH, {355, 130, 250, 100}, white);
    EXPECT_GT(inLabel, 800);
    EXPECT_LT(inLabel, 250 * 100 / 2);
    EXPECT_EQ(CountPixels(px, kW, kH, {355, 260, 250, 100}, white), 0);
    EXPECT_EQ(CountPixels(px, kW, kH, {0, 0, 640, 100}, white), 0);
    // The world canvas projects around the screen centre.
    Vector2 c = fill.GetComponent<RectTransform>()->screenCenter();
    EXPECT_NEAR(c.x, kW / 2, 0.5f);
    EXPECT_NEAR(c.y, kH / 2, 0.5f);
    auto green = [](Rgb p) { return p.g > 200 && p.r < 40 && p.b < 40; };
    EXPECT_EQ(CountPixels(px, kW, kH, {kW / 2 - 10, kH / 2 - 3, 20, 6}, green), 20 * 6);
  }
  Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight);
}

}  // namespace
}  // namespace kestrel::test
