#include "scenes/startup_scene.h"

#include <cstdint>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"
#include "scenes/play_services_setup.h"
#include "scenes/service_layer.h"

namespace kestrel {

namespace {

const Color kSky = Color::Hex(0x2c4466);
const Color kDusk = Color::Hex(0xd9824a);
const Color kSkyline = Color::Hex(0x141d2a);
const Color kWindow = Color::Hex(0xf2c46b);

// A band of colour across the whole width, `height` pixels of the 720 high reference screen,
// its bottom edge `bottom` pixels above the screen's bottom.
Image& Band(const char* name, Transform* parent, float bottom, float height, Color c) {
  GameObject& go = UiBuild::Node(name, parent, {0.5f, 0}, {0, bottom + height / 2}, {0, height});
  auto& rt = *go.GetComponent<RectTransform>();
  rt.SetAnchors({0, 0}, {1, 0});
  rt.sizeDelta = {0, height};
  auto& img = go.AddComponent<Image>();
  img.color = c;
  return img;
}

// The screen behind the start-up's pages (the loading indicator, the welcome gift): a dusk sky
// over a city skyline with the game's name, so the first thing a player sees is the game.
void BuildSplash(World& world) {
  GameObject& camera = world.CreateGameObject("Main Camera");
  camera.setTag("MainCamera");
  camera.AddComponent<Camera>().backgroundColor = kSky;

  GameObject& splash = world.CreateGameObject("Splash");
  splash.AddComponent<RectTransform>();
  splash.AddComponent<Canvas>().sortingOrder = -10;  // under every page
  Transform* t = &splash.transform();
  // The glow above the horizon, then the city against it.
  Band("Glow", t, 150, 200, Color::Hex(0x7a5a6a));
  Band("Horizon", t, 150, 70, kDusk);
  // Buildings of varied widths and heights, a few lit windows each; fixed, so every start
  // looks the same.
  constexpr struct {
    float x, w, h;
  } kTowers[] = {{-600, 110, 180}, {-490, 80, 260}, {-400, 130, 150}, {-270, 90, 320}, {-180, 120, 210},
                 {-50, 70, 380},   {40, 140, 170},  {170, 90, 290},   {280, 120, 230}, {400, 80, 340},
                 {490, 130, 190},  {610, 100, 270}};
  uint32_t lit = 12345;
  for (const auto& k : kTowers) {
    Image& b = UiBuild::Panel("Tower", t, {0.5f, 0}, {k.x, 150 + k.h / 2}, {k.w, k.h}, kSkyline);
    for (float y = 24; y < k.h - 16; y += 34)
      for (float x = -k.w / 2 + 18; x < k.w / 2 - 12; x += 26) {
        lit = lit * 1103515245u + 12345u;
        if ((lit >> 16) % 5 != 0) continue;
        UiBuild::Panel("Window", &b.transform(), {0.5f, 0}, {x, y}, {10, 14}, kWindow);
      }
  }
  Band("Street", t, 0, 150, Color::Hex(0x1b2431));
  Band("Kerb", t, 146, 6, Color::Hex(0x5a6678));
  for (float x = -600; x <= 600; x += 150)
    UiBuild::Panel("Marking", t, {0.5f, 0}, {x, 70}, {80, 8}, Color::Hex(0xe8e2c8));
  UiBuild::Label("Title", t, {0.5f, 1}, {0, -66}, {900, 100}, "KESTREL", 80, TextAnchor::MiddleCenter,
                 Color::Hex(0xf4f6fa), true);
  UiBuild::Label("Subtitle", t, {0.5f, 1}, {0, -126}, {600, 36}, "BIKE  SHOOTER", 26, TextAnchor::MiddleCenter,
                 Color::Hex(0xf39c32), true);
}

}  // namespace

// The start-up scene holds the service layer; its AdManager decides the first scene (the
// welcome gift on the very first start, then the menu).
void BuildStartupScene(World& world) {
  world.CreateGameObject("Startup");
  BuildSplash(world);
  BuildServiceLayer(world);
  BuildPlayServices(world);
}

}  // namespace kestrel
