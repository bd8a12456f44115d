#pragma once
// The menu scene's UI building blocks: its colours, rect nodes, images, labels, buttons and
// the coin bar, shared by the builders of its pages.
#include <functional>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace kestrel {

class Image;
class RectTransform;

namespace menu_ui {

extern const Color kPanel, kPopUp, kPanelLight, kAccent, kGreen, kBlue, kGrey, kText, kTextDim, kCoin;

RectTransform& Rect(GameObject& go, Vector2 anchor, Vector2 pos, Vector2 size);
GameObject& Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size);
// Fills the parent's rect.
GameObject& FullNode(const std::string& name, Transform* parent);
Image& AddImage(GameObject& go, Color c, Sprite s = {});
Image& Panel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c);
Text& AddText(GameObject& go, const std::string& s, int size, TextAnchor align, Color c, bool bold = false);
Text& Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, const std::string& s,
            int fontSize, TextAnchor align = TextAnchor::MiddleCenter, Color c = kText, bool bold = false);
// A coloured button with a centred caption; `onClick` runs on each click.
GameObject& MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c,
                       const std::string& caption, int fontSize, std::function<void()> onClick);
// A picture `size` units square in the middle of a button, in the caption's colour; clicks
// pass through it to the button.
Image& ButtonIcon(GameObject& button, Sprite icon, float size);
// A coin picture and the balance next to it; returns the balance label.
Ref<Text> CoinBar(Transform* page);

// A click handler that calls `fn` on the page while it lives.
template <class Page, class Fn>
std::function<void()> Call(Ref<Page> page, Fn fn) {
  return [page, fn] {
    if (Page* p = page.get()) (p->*fn)();
  };
}

}  // namespace menu_ui
}  // namespace kestrel
