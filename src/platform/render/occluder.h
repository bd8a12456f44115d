#pragma once
// A solid box that hides what stands behind it (a building's body, a wall, the start
// container): the renderer skips batches and parts that lie wholly behind occluders in view.
// The box must lie inside what the object draws, or things behind it would vanish while
// showing through the gap. Occluders on layers the camera does not draw, or beyond their
// layer's cull distance, hide nothing.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kestrel {

class Occluder : public Component {
  KESTREL_COMPONENT(Occluder)
 public:
  ~Occluder() override;
  // In the object's local space, metres.
  Vector3 center;
  Vector3 size{1, 1, 1};

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(Reflector<Occluder>& r);
};

}  // namespace kestrel
