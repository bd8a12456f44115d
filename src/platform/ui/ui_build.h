#pragma once
// Small builders for UI made in code (service pages, overlays of the platform stand-ins):
// a node with a rect, a coloured panel, a label and a button, on the usual anchors.
#include <functional>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/ui/font.h"

namespace kestrel {

class Image;
class Text;
class RectTransform;

namespace UiBuild {

// Corner rounding shared by every page so buttons and pop-ups look of one piece.
inline constexpr float kButtonRadius = 12, kPanelRadius = 16;

// A child with a rect of `size` whose pivot sits `pos` from the anchor point.
GameObject& Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size);
// A child that fills its parent's rect.
GameObject& Full(const std::string& name, Transform* parent);
Image& Panel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c);
Text& Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
            const std::string& text, int fontSize, TextAnchor align, Color c, bool bold = false);
// A coloured button with a centred caption; `onClick` runs on each click.
GameObject& Button(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c,
                   const std::string& caption, int fontSize, std::function<void()> onClick);

}  // namespace UiBuild
}  // namespace kestrel
