#pragma once
// How a surface looks: a flat colour (times the vertex colours), an optional texture,
// transparency (alpha blended, drawn after opaque geometry) and an emissive colour that
// ignores lighting (lamps, brake lights).
#include <memory>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace kestrel {

class Material {
 public:
  Material() = default;
  explicit Material(Color c) : color(c) {}
  static std::shared_ptr<Material> Create(Color c) { return std::make_shared<Material>(c); }

  Color color = Color::white();
  std::shared_ptr<Texture> mainTexture;
  bool transparent = false;
  Color emissionColor = Color::black();
  // Not lit: colour (and emission) as is, still fogged. Sky domes, markers.
  bool unlit = false;
  // Both sides drawn (flat strips such as skid marks).
  bool doubleSided = false;

  bool emissive() const { return emissionColor.r > 0 || emissionColor.g > 0 || emissionColor.b > 0; }
};

}  // namespace kestrel
