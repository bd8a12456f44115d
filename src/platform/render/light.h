#pragma once
// The scene's sun: a directional light shining along its object's +Z.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kestrel {

class Light : public Component {
  KESTREL_COMPONENT(Light)
 public:
  ~Light() override;
  Color color = Color::Hex(0xfff4e0);
  float intensity = 1.0f;

  void OnEnable() override;
  void OnDisable() override;
  // The first enabled light of the current world, or null.
  static Light* sun();
  static void Reflect(Reflector<Light>& r);
};

}  // namespace kestrel
