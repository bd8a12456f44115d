/*
 * Builds a root canvas that survives scene loads, with one bar and one label below it, and gives
 * the SaveWarning component on the root pointers to both. The label gets its style here but no
 * message.
 */
#include "scenes/save_warning_overlay.h"

#include "menu/save_warning.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace kestrel {

GameObject& BuildSaveWarning(World& world) {
  BuildScope scope(world);
  GameObject& root = world.CreateGameObject("SaveWarning");
  world.DontDestroyOnLoad(root);
  root.AddComponent<RectTransform>();
  // Above every page and pop-up of the scenes.
  root.AddComponent<Canvas>().sortingOrder = 1000;

  GameObject& panel = world.CreateGameObject("Notice", &root.transform());
  auto& rt = panel.AddComponent<RectTransform>();
  rt.SetAnchors({0.5f, 1}, {0.5f, 1});
  rt.sizeDelta = {1000, 96};
  rt.setAnchoredPosition({0, -64});
  auto& back = panel.AddComponent<Image>();
  back.color = Color::Hex(0x7a1f1f, 0.92f);
  back.raycastTarget = false;  // a notice, not a wall: the game below stays playable

  GameObject& label = world.CreateGameObject("Text", &panel.transform());
  auto& lt = label.AddComponent<RectTransform>();
  // Anchors in opposite corners stretch the label with the bar, so sizeDelta is a difference and
  // not a size: in the 1000 by 96 bar, -40 and -16 leave 960 by 80 for the text.
  lt.SetAnchors({0, 0}, {1, 1});
  lt.sizeDelta = {-40, -16};
  lt.setAnchoredPosition({0, 0});
  auto& text = label.AddComponent<Text>();
  text.fontSize = 24;
  text.alignment = TextAnchor::MiddleCenter;
  text.color = Color::Hex(0xfff4e8);
  text.bold = true;
  text.raycastTarget = false;

  // The pointers are set once AddComponent has returned, so code that runs inside that call cannot
  // use them yet.
  auto& warning = root.AddComponent<SaveWarning>();
  warning.panel = &panel;
  warning.message = &text;
  return root;
}

}  // namespace kestrel
