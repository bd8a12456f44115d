/*
 * Builds a hidden panel of control hints on the canvas and a separate object that handles the
 * desktop keys. It looks up the canvas and two HUD buttons by name, so it has to run after
 * BuildHud; without a canvas it adds nothing.
 */
#include "scenes/ingame_desktop.h"

#include <string>

#include "level/desktop_controls.h"
#include "level/game_manager.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "vehicles/reverse_pedal.h"

namespace kestrel::ingame {

namespace {
constexpr const char* kControls[] = {
    "Drag with the mouse to aim",
    "FIRE button or Space: shoot (start by shooting the container door)",
    "A / D or Left / Right: tilt the phone to steer",
    "BRAKE or S / Down: brake     hold BACK or X: back up     Esc: pause",
    "F11: full screen        F12: screenshot",
};
}  // namespace

void AddDesktopControls(World& world, GameManager& gm) {
  GameObject* canvas = world.Find("Canvas");
  if (!canvas) return;
  GameObject& panel = world.CreateGameObject("DesktopControlsHint", &canvas->transform());
  auto& rt = panel.AddComponent<RectTransform>();
  rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt.sizeDelta = {700, 190};
  rt.setAnchoredPosition({0, 92});
  auto& bg = panel.AddComponent<Image>();
  bg.color = Color::Hex(0x14202e, 0.9f);
  // The panel and its rows take no raycasts, so a drag that starts over them is not caught here.
  bg.raycastTarget = false;
  // Five rows 35 apart sit at 70, 35, 0, -35 and -70, filling the 190-high panel evenly; a sixth
  // would centre at -105, outside it, so a new line needs a taller panel and a higher start.
  float y = 70;
  for (const char* line : kControls) {
    GameObject& row = world.CreateGameObject("Line", &panel.transform());
    auto& lr = row.AddComponent<RectTransform>();
    lr.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    lr.sizeDelta = {660, 34};
    lr.setAnchoredPosition({0, y});
    auto& t = row.AddComponent<Text>();
    t.text = line;
    t.fontSize = 20;
    t.color = Color::Hex(0xf5f6fa);
    t.alignment = TextAnchor::MiddleLeft;
    t.raycastTarget = false;
    y -= 35;
  }
  panel.SetActive(false);

  // Kept off the panel, which starts inactive, so that hiding the hint does not deactivate this
  // component too.
  GameObject& keys = world.CreateGameObject("DesktopControls");
  auto& dc = keys.AddComponent<DesktopControls>();
  dc.hint = &panel;
  // These paths must match the names BuildHud gives; a button not found leaves its field unset.
  if (Transform* back = canvas->transform().Find("HUD/ReverseButton"))
    dc.reversePedal = back->gameObject().GetComponent<ReversePedal>();
  if (Transform* shoot = canvas->transform().Find("HUD/ShootButton")) dc.shootButton = &shoot->gameObject();
  (void)gm;
}

}  // namespace kestrel::ingame
