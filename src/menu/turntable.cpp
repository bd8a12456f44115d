/*
 * Each frame advances a wrapped phase, turns it into an angle and sets the yaw to the starting yaw
 * plus that angle, keeping the other two angles.
 */
#include "menu/turntable.h"

#include <cmath>

#include "platform/core/time.h"

namespace kestrel {

void Turntable::Start() { startYaw_ = transform().localEulerAngles().y; }

void Turntable::Update() {
  phase_ = Mathf::Repeat(phase_ + degreesPerSecond * static_cast<float>(Time::deltaTime()), 360.0f);
  // With swingDegrees at 30, phase 90 gives 30 and phase 270 gives -30.
  angle_ = swingDegrees > 0 ? swingDegrees * std::sin(phase_ * Mathf::Deg2Rad) : phase_;
  Vector3 e = transform().localEulerAngles();
  transform().setLocalEulerAngles({e.x, startYaw_ + angle_, e.z});
}

void Turntable::Reflect(Reflector<Turntable>& r) {
  r.Field("degreesPerSecond", &Turntable::degreesPerSecond)
      .Field("swingDegrees", &Turntable::swingDegrees)
      .Property("angle", [](Turntable& t) { return t.angle(); });
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::Turntable)
