/*
 * Turns a wheel's sideways slip into a connected trail of skid marks. Start looks up the wheel,
 * the vehicle root and the scene's Skidmarks once; FixedUpdate then samples ground contact each
 * physics step. The index of the last section is carried between steps to join the next one to it,
 * and -1 means no trail is open.
 */
#include "vehicles/wheel_skidmarks.h"

#include <cmath>

#include "platform/core/field_registry.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "vehicles/skidmarks.h"

namespace kestrel {

void WheelSkidmarks::Start() {
  skidCaller = Ref<GameObject>(&transform().root()->gameObject());
  wheel_col = Ref<WheelCollider>(GetComponent<WheelCollider>());
  skidmarks = Ref<Skidmarks>(world().FindObjectOfType<Skidmarks>());
  if (!skidmarks) Log("No skidmarks object found. Skidmarks will not be drawn");
}

void WheelSkidmarks::FixedUpdate() {
  if (!skidmarks || !wheel_col) return;
  WheelHit hit;
  wheel_col->GetGroundHit(hit);  // zeroed when airborne
  // The sign is dropped so that slides to either side count alike. An airborne wheel reads 0,
  // which is below the default threshold and ends the trail.
  const float side = std::fabs(hit.sidewaysSlip);
  if (side > startSlipValue) {
    Vector3 v;
    if (skidCaller)
      if (auto* rb = skidCaller->GetComponent<Rigidbody>()) v = rb->velocity();
    // The mark is placed two steps of travel ahead: at 20 m/s and a 0.02 s step, 0.8 m. A slip of
    // 0.6 gives a strength of 0.3.
    lastSkidmark_ = skidmarks->AddSkidMark(hit.point + v * (2 * Time::deltaTime()), hit.normal, side * 0.5f, lastSkidmark_);
  } else {
    lastSkidmark_ = -1;
  }
}

void WheelSkidmarks::Reflect(Reflector<WheelSkidmarks>& r) {
  r.Field("skidCaller", &WheelSkidmarks::skidCaller)
      .Field("startSlipValue", &WheelSkidmarks::startSlipValue)
      .Property("lastSkidmark", &WheelSkidmarks::lastSkidmark);
}

KESTREL_REGISTER(WheelSkidmarks)

}  // namespace kestrel
