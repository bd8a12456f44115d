#pragma once
// A coloured rectangle or a sprite, optionally filled partly: horizontally or vertically from
// one edge, or radially around the centre (countdown rings, health bars).
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace kestrel {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// fillOrigin values by method.
enum OriginHorizontal { OriginLeft = 0, OriginRight = 1 };
enum OriginVertical { OriginBottom = 0, OriginTop = 1 };
enum Origin360 { Origin360Bottom = 0, Origin360Right = 1, Origin360Top = 2, Origin360Left = 3 };

template <>
struct EnumNames<ImageType> {
  static constexpr std::array values{std::pair{ImageType::Simple, "Simple"}, std::pair{ImageType::Filled, "Filled"}};
};
template <>
struct EnumNames<FillMethod> {
  static constexpr std::array values{std::pair{FillMethod::Horizontal, "Horizontal"},
                                     std::pair{FillMethod::Vertical, "Vertical"},
                                     std::pair{FillMethod::Radial360, "Radial360"}};
};

class Image : public Graphic {
  KESTREL_COMPONENT(Image)
 public:
  Sprite sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  // See the Origin enums; Radial360 starts at the top by default as countdown rings do.
  int fillOrigin = Origin360Top;
  bool fillClockwise = true;
  // In [0, 1]; only a Filled image uses it. Values outside are clamped when drawn.
  float fillAmount = 1;
  // Keeps the sprite's aspect ratio inside the rect (centred) instead of stretching it.
  bool preserveAspect = false;
  // Rounds the corners of a plain, unfilled image by this many units (buttons, pop-ups). Drawn
  // as geometry with a soft edge, so it stays in the untextured batch.
  float cornerRadius = 0;

  void BuildMesh(UiMesh& out) const override;
  Texture* mainTexture() const override { return sprite.texture.get(); }

  static void Reflect(Reflector<Image>& r);
};

namespace UiFill {
// Fill geometry in `r`, texture coordinates mapped linearly from `uv`.
void Horizontal(const Rect& r, const Rect& uv, float amount, bool fromRight, Color c, UiMesh& out);
void Vertical(const Rect& r, const Rect& uv, float amount, bool fromTop, Color c, UiMesh& out);
// A wedge of `amount` turns starting at the edge named by `origin` (Origin360). Angles are
// taken in the rect's normalised square, so a quarter fill covers a quarter of any rect.
void Radial360(const Rect& r, const Rect& uv, float amount, int origin, bool clockwise, Color c, UiMesh& out);
// `r` with its corners rounded by `radius` (at most half its shorter side) and a soft rim a
// unit wide centred on its edge, fading to transparent.
void RoundedRect(const Rect& r, const Rect& uv, float radius, Color c, UiMesh& out);
}  // namespace UiFill

}  // namespace kestrel
