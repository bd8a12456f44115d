/*
 * Derives wheel roll from how far the transform moved since the last frame, not from physics wheel
 * speed. LateUpdate adds that travel to a stored angle, then writes the roll and steering
 * rotations to the wheel nodes.
 */
#include "vehicles/wheel_spin.h"

#include <cmath>

#include "platform/core/field_registry.h"
#include "platform/core/transform.h"
#include "platform/physics/wheel_collider.h"

namespace kestrel {

// Forgets the old position, so movement made while disabled is not rolled on the next frame.
void WheelSpin::OnEnable() { seen_ = false; }

void WheelSpin::LateUpdate() {
  const Vector3 now = transform().position();
  if (!seen_) {
    seen_ = true;
    last_ = now;
  }
  const Vector3 moved = now - last_;
  last_ = now;
  if (moved.magnitude() < teleportMetres && radius > 0) {
    // Arc length over radius gives radians: 0.1 m forward on a 0.38 m wheel is about 15 degrees.
    // Sideways travel adds nothing.
    const float rolled = Vector3::Dot(moved, transform().forward()) / radius * Mathf::Rad2Deg;
    spin_ = std::fmod(spin_ + rolled, 360.0f);
    // fmod keeps the sign, so reversing from 0 by 10 degrees gives -10, stored as 350.
    if (spin_ < 0) spin_ += 360;
  }
  const Quaternion roll = Quaternion::AngleAxis(spin_, Vector3::right());
  for (const auto& w : wheels)
    if (w) w->setLocalRotation(roll);
  const Quaternion steer = Quaternion::AngleAxis(steerFrom ? steerFrom->steerAngle : 0.0f, Vector3::up());
  for (const auto& s : steered)
    if (s) s->setLocalRotation(steer);
}

void WheelSpin::Reflect(Reflector<WheelSpin>& r) {
  r.Field("radius", &WheelSpin::radius).Field("teleportMetres", &WheelSpin::teleportMetres);
}

KESTREL_REGISTER(WheelSpin)

}  // namespace kestrel
