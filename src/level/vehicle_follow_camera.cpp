/*
 * Trails a vehicle with the rig's root: SetTarget snaps it into place, then each LateUpdate closes
 * part of the remaining gap.
 */
#include "level/vehicle_follow_camera.h"

#include <cmath>

namespace kestrel {

void VehicleFollowCamera::SetTarget(GameObject* vehicle) {
  target = vehicle;
  // With null the rig stays where it is, and LateUpdate returns early.
  if (!vehicle) return;
  transform().setPosition(vehicle->transform().position());
  transform().setRotation(Quaternion::Euler(0, vehicle->transform().eulerAngles().y, 0));
}

void VehicleFollowCamera::LateUpdate() {
  GameObject* t = target.get();
  if (!t) return;
  const float dt = Time::deltaTime();
  // Exponential easing, independent of the frame rate.
  const float kp = 1 - std::exp(-positionSharpness * dt);
  // With sharpness 4 and a 0.02 s frame, this is 1 - exp(-0.08), about 0.077 of the remaining
  // turn.
  const float kh = 1 - std::exp(-headingSharpness * dt);
  const Vector3 p = transform().position();
  const Vector3 goal = t->transform().position();
  transform().setPosition(p + (goal - p) * kp);
  const float yaw = Mathf::LerpAngle(transform().eulerAngles().y, t->transform().eulerAngles().y, kh);
  // Pitch and roll stay zero, so the vehicle's lean never tilts the rig.
  transform().setRotation(Quaternion::Euler(0, yaw, 0));
}

void VehicleFollowCamera::Reflect(Reflector<VehicleFollowCamera>& r) {
  r.Field("target", &VehicleFollowCamera::target)
      .Field("positionSharpness", &VehicleFollowCamera::positionSharpness)
      .Field("headingSharpness", &VehicleFollowCamera::headingSharpness);
}

KESTREL_REGISTER(VehicleFollowCamera)

}  // namespace kestrel
