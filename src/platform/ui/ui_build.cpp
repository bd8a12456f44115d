/*
 * Builds ready-made UI objects in code. Node and Full create the object and its rect, and the
 * other builders add graphics on top of them. The returned references let the caller adjust what
 * the parameters leave at default.
 */
#include "platform/ui/ui_build.h"

#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace kestrel::UiBuild {

GameObject& Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject& go = CreateGameObject(name, parent);
  auto& rt = go.AddComponent<RectTransform>();
  // With both anchors at one point the parent's size adds nothing, so sizeDelta is the whole size.
  rt.SetAnchors(anchor, anchor);
  rt.sizeDelta = size;
  rt.setAnchoredPosition(pos);
  return go;
}

GameObject& Full(const std::string& name, Transform* parent) {
  GameObject& go = CreateGameObject(name, parent);
  auto& rt = go.AddComponent<RectTransform>();
  // Anchors at opposite corners with no extra size copy the parent's: 300 by 80 gives 300 by 80.
  rt.SetAnchors({0, 0}, {1, 1});
  rt.sizeDelta = {0, 0};
  rt.setAnchoredPosition({0, 0});
  return go;
}

Image& Panel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c) {
  auto& img = Node(name, parent, anchor, pos, size).AddComponent<Image>();
  // Corners stay square, since cornerRadius keeps its default of 0; set it on the returned image
  // to round them.
  img.color = c;
  return img;
}

Text& Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
            const std::string& text, int fontSize, TextAnchor align, Color c, bool bold) {
  auto& t = Node(name, parent, anchor, pos, size).AddComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.alignment = align;
  t.color = c;
  t.bold = bold;
  // Lets a press on the label reach whatever lies beneath it.
  t.raycastTarget = false;
  return t;
}

GameObject& Button(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c,
                   const std::string& caption, int fontSize, std::function<void()> onClick) {
  GameObject& go = Node(name, parent, anchor, pos, size);
  auto& img = go.AddComponent<Image>();
  img.color = c;
  img.cornerRadius = kButtonRadius;
  // Qualified because this function's own name hides the component class here.
  auto& b = go.AddComponent<kestrel::Button>();
  if (onClick) b.onClick.AddListener(std::move(onClick));
  if (!caption.empty()) {
    auto& t = Full("Text", &go.transform()).AddComponent<Text>();
    t.text = caption;
    t.fontSize = fontSize;
    t.alignment = TextAnchor::MiddleCenter;
    t.color = Color::white();
    t.bold = true;
    // The caption is drawn over the image, so as a target it would take the hit in the image's
    // place.
    t.raycastTarget = false;
  }
  return go;
}

}  // namespace kestrel::UiBuild
