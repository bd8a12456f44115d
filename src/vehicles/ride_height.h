#pragma once
// Keeps a car's look standing on the ground while its body rides at another height: held
// at its spawn height before the level starts, sunk onto its body box with its wheels
// switched off, or riding its (larger) physics wheels. Airborne, the look stays put.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace kestrel {

class RideHeight : public Component {
  KESTREL_COMPONENT(RideHeight)
 public:
  // The node holding the visual parts, a child of this object, drawn with its tyres on y = 0.
  Ref<Transform> look;
  // The ground further than this above or below the origin means the car is in the air.
  float maxOffset = 1.0f;
  float followPerSecond = 12;  // how quickly the look settles onto a new height

  void OnEnable() override;
  void LateUpdate() override;
  // The look's current height over the origin, metres.
  float offset() const { return offset_; }

  static void Reflect(Reflector<RideHeight>& r);

 private:
  float offset_ = 0;
  bool settled_ = false;
};

}  // namespace kestrel
