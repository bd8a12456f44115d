#pragma once
// A text label in DejaVu Sans.
#include <string>

#include "platform/ui/font.h"
#include "platform/ui/graphic.h"

namespace kestrel {

template <>
struct EnumNames<TextAnchor> {
  static constexpr std::array values{
      std::pair{TextAnchor::UpperLeft, "UpperLeft"},     std::pair{TextAnchor::UpperCenter, "UpperCenter"},
      std::pair{TextAnchor::UpperRight, "UpperRight"},   std::pair{TextAnchor::MiddleLeft, "MiddleLeft"},
      std::pair{TextAnchor::MiddleCenter, "MiddleCenter"}, std::pair{TextAnchor::MiddleRight, "MiddleRight"},
      std::pair{TextAnchor::LowerLeft, "LowerLeft"},     std::pair{TextAnchor::LowerCenter, "LowerCenter"},
      std::pair{TextAnchor::LowerRight, "LowerRight"}};
};

class Text : public Graphic {
  KESTREL_COMPONENT(Text)
 public:
  std::string text;
  // Line height basis in canvas units.
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  // Wraps words at the rect's width; off lets lines run past it.
  bool wrap = true;
  float lineSpacing = 1;
  // Lays the text out without its leading and trailing spaces, so a column of values lines
  // up whatever spaces the texts carry.
  bool trimSpaces = false;

  void BuildMesh(UiMesh& out) const override;
  Texture* mainTexture() const override;

  static void Reflect(Reflector<Text>& r);
};

}  // namespace kestrel
