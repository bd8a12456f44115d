#pragma once
// A small coloured lamp lighting what is within `range` metres (brake lights, light bars).
// The renderer uses the nearest few to the camera.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kestrel {

class PointLight : public Component {
  KESTREL_COMPONENT(PointLight)
 public:
  ~PointLight() override;
  Color color = Color::red();
  float range = 6.0f;
  float intensity = 1.0f;
  // Off: the lamp leaves the model it is mounted on unlit (everything under its root object),
  // and lights only its surroundings. A brake light over its own mudguard costs a redraw of
  // every part of the bike for a glow the lamp's own glowing lens already gives.
  bool lightsOwnModel = true;

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(Reflector<PointLight>& r);
};

}  // namespace kestrel
