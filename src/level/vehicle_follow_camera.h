#pragma once
// The follow-camera rig, on the root of the camera rig ("Cameras"): the rig's root trails the
// vehicle it is given, easing towards its position and turning towards its heading, so the
// pivot and the camera below it follow the bike from behind.
#include "platform/core/field_registry.h"

namespace kestrel {

class VehicleFollowCamera : public Component {
  KESTREL_COMPONENT(VehicleFollowCamera)
 public:
  Ref<GameObject> target;       // the vehicle to follow
  float positionSharpness = 8;  // 1/s: how fast the rig closes the gap to the vehicle
  float headingSharpness = 4;   // 1/s: how fast the rig turns to the vehicle's heading

  // Gives the rig its vehicle and puts the rig on it at once (no swing in from afar).
  void SetTarget(GameObject* vehicle);
  void LateUpdate() override;

  static void Reflect(Reflector<VehicleFollowCamera>& r);
};

}  // namespace kestrel
