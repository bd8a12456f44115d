#pragma once
// Turns its object about the world's up axis: all the way round at a steady rate (a bike on
// its turntable), or swinging to and fro about where it started (a gun shown side on, which
// reads poorly from the front).
#include "platform/core/field_registry.h"

namespace kestrel {

class Turntable : public Component {
  KESTREL_COMPONENT(Turntable)
 public:
  float degreesPerSecond = 12;
  // Above 0: swings this many degrees either side instead of turning round, one swing
  // (there and back) every 360 / degreesPerSecond seconds.
  float swingDegrees = 0;

  void Start() override;
  void Update() override;

  // Degrees turned from the starting pose, about the up axis.
  float angle() const { return angle_; }

  static void Reflect(Reflector<Turntable>& r);

 private:
  float startYaw_ = 0;
  float phase_ = 0;
  float angle_ = 0;
};

}  // namespace kestrel
