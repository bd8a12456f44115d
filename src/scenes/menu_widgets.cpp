/*
 * Puts the menu's controls together in layers: a node supplies the rect, an image or text is added
 * to it, and panels, labels, buttons and the coin bar combine those steps. The helpers hand back
 * the piece they made, so a page builder can adjust it further or keep it for later updates. They
 * keep no state of their own; the palette below is the one thing they share.
 */
#include "scenes/menu_widgets.h"

#include "menu/menu_icons.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_build.h"

namespace kestrel::menu_ui {

// These constants are visible to other files because the included header declares them extern; a
// namespace-scope const without that declaration would be private to this file. The second
// argument of Hex is the opacity.
const Color kPanel = Color::Hex(0x14202e, 0.86f);
// Pop-ups stand over the 3D stage: a see-through box would show the stage's shapes behind its text.
const Color kPopUp = Color::Hex(0x14202e);
const Color kPanelLight = Color::Hex(0x223247, 0.92f);
const Color kAccent = Color::Hex(0xf28c28);
const Color kGreen = Color::Hex(0x3bb273);
const Color kBlue = Color::Hex(0x2f6fb5);
const Color kGrey = Color::Hex(0x5a6472);
const Color kText = Color::Hex(0xf4f6fa);
const Color kTextDim = Color::Hex(0xa9b4c2);
const Color kCoin = Color::Hex(0xffcc33);

// Both anchors are the same point, so the rect keeps a fixed size when its parent is resized, and
// sizeDelta is its whole width and height.
RectTransform& Rect(GameObject& go, Vector2 anchor, Vector2 pos, Vector2 size) {
  auto& rt = go.AddComponent<RectTransform>();
  rt.SetAnchors(anchor, anchor);
  rt.sizeDelta = size;
  rt.setAnchoredPosition(pos);
  return rt;
}

GameObject& Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  return UiBuild::Node(name, parent, anchor, pos, size);
}

GameObject& FullNode(const std::string& name, Transform* parent) { return UiBuild::Full(name, parent); }

Image& AddImage(GameObject& go, Color c, Sprite s) {
  auto& img = go.AddComponent<Image>();
  img.color = c;
  img.sprite = std::move(s);
  // Reads the member, not `s`, which has been moved from by now. A picture keeps its proportions,
  // while a plain colour box, which has no sprite, fills its rect.
  img.preserveAspect = static_cast<bool>(img.sprite);
  return img;
}

Image& Panel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c) {
  return AddImage(Node(name, parent, anchor, pos, size), c);
}

Text& AddText(GameObject& go, const std::string& s, int size, TextAnchor align, Color c, bool bold) {
  auto& t = go.AddComponent<Text>();
  t.text = s;
  t.fontSize = size;
  t.alignment = align;
  t.color = c;
  t.bold = bold;
  // Text takes no clicks, so a caption lying over a button leaves them to the button.
  t.raycastTarget = false;
  return t;
}

Text& Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, const std::string& s,
            int fontSize, TextAnchor align, Color c, bool bold) {
  return AddText(Node(name, parent, anchor, pos, size), s, fontSize, align, c, bold);
}

GameObject& MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c,
                       const std::string& caption, int fontSize, std::function<void()> onClick) {
  GameObject& go = Node(name, parent, anchor, pos, size);
  AddImage(go, c).cornerRadius = UiBuild::kButtonRadius;
  auto& b = go.AddComponent<Button>();
  // An empty handler is not registered, because calling an empty std::function throws.
  if (onClick) b.onClick.AddListener(std::move(onClick));
  if (!caption.empty()) AddText(FullNode("Text", &go.transform()), caption, fontSize, TextAnchor::MiddleCenter, kText, true);
  return go;
}

Image& ButtonIcon(GameObject& button, Sprite icon, float size) {
  Image& img = AddImage(Node("Icon", &button.transform(), {0.5f, 0.5f}, {0, 0}, {size, size}), kText, std::move(icon));
  img.raycastTarget = false;
  return img;
}

// The negative offsets pull the bar inwards from the page's top right corner. The balance starts
// as "0" and is not updated here, so the caller has to keep the returned label and write the
// amount to it.
Ref<Text> CoinBar(Transform* page) {
  GameObject& bar = Node("Coins", page, {1, 1}, {-150, -48}, {240, 56});
  AddImage(bar, kPanelLight).cornerRadius = UiBuild::kButtonRadius;
  AddImage(Node("CoinIcon", &bar.transform(), {0, 0.5f}, {30, 0}, {40, 40}), Color::white(), CoinIcon());
  return &AddText(Node("Balance", &bar.transform(), {0.5f, 0.5f}, {22, 0}, {170, 48}), "0", 26,
                  TextAnchor::MiddleRight, kCoin, true);
}

}  // namespace kestrel::menu_ui
