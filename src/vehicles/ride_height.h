#pragma once
// Keeps a car's look standing on the ground while its body rides at another height: held
// at its spawn height before the level starts, sunk onto its body box with its wheels
// switched off, or riding its (larger) physics wheels. Airborne, the look stays put.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace kestrel {

class WheelCollider;

class RideHeight : public Component {
  KESTREL_COMPONENT(RideHeight)
 public:
  // The node holding the visual parts, a child of this object, drawn with its tyres on y = 0.
  Ref<Transform> look;
  // The physics wheels: while any touches the ground its contact is the ground, and no ray
  // is needed.
  std::vector<Ref<WheelCollider>> wheels;
  // The ground further than this above or below the origin means the car is in the air.
  float maxOffset = 1.0f;
  float followPerSecond = 12;  // how quickly the look settles onto a new height

  void OnEnable() override;
  void LateUpdate() override;
  // The look's current height over the origin, metres.
  float offset() const { return offset_; }

  static void Reflect(Reflector<RideHeight>& r);

 private:
  float GroundBelow();
  float offset_ = 0;
  bool settled_ = false;
  // The last ray's answer and where the car was, reused while it stands still.
  Vector3 probedAt_;
  float probed_ = 0;
  bool probeValid_ = false;
};

}  // namespace kestrel
