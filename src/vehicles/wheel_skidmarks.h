#pragma once
// Per-wheel skid-mark emitter: while its wheel slides sideways beyond startSlipValue it adds
// a section to the scene's Skidmarks every physics step; below it the trail ends.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace kestrel {

class Skidmarks;
class WheelCollider;

class WheelSkidmarks : public Component {
  KESTREL_COMPONENT(WheelSkidmarks)
 public:
  Ref<GameObject> skidCaller;   // root object of the vehicle
  float startSlipValue = 0.4f;  // sideways slip, radians

  void Start() override;
  void FixedUpdate() override;
  int lastSkidmark() const { return lastSkidmark_; }

  static void Reflect(Reflector<WheelSkidmarks>& r);

 private:
  Ref<Skidmarks> skidmarks;
  Ref<WheelCollider> wheel_col;
  int lastSkidmark_ = -1;
};

}  // namespace kestrel
