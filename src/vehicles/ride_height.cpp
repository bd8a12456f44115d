#include "vehicles/ride_height.h"

#include <cmath>

#include "platform/core/field_registry.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/wheel_collider.h"
#include "vehicles/ground_probe.h"

namespace kestrel {

namespace {
constexpr float kProbeStartMetres = 1.5f;
}

void RideHeight::OnEnable() {
  settled_ = false;
  probeValid_ = false;
}

float RideHeight::GroundBelow() {
  // Only an upright car rests its look on the ground; a tumbling wreck keeps it on the body.
  if (transform().up().y < 0.7f) return 0;
  float sum = 0;
  int n = 0;
  WheelHit hit;
  for (const auto& w : wheels)
    if (w && w->isActiveAndEnabled() && w->GetGroundHit(hit)) {
      sum += transform().InverseTransformPoint(hit.point).y;
      ++n;
    }
  if (n > 0) return sum / static_cast<float>(n);
  const Vector3 at = transform().position();
  if (probeValid_ && (at - probedAt_).sqrMagnitude() < 1e-4f) return probed_;
  probeValid_ = true;
  probedAt_ = at;
  probed_ = 0;
  RaycastHit ray;
  if (ProbeGround(transform(), kProbeStartMetres, maxOffset, ray)) {
    const float below = transform().InverseTransformPoint(ray.point).y;
    if (std::fabs(below) <= maxOffset) probed_ = below;
  }
  return probed_;
}

void RideHeight::LateUpdate() {
  if (!look) return;
  const float target = GroundBelow();
  // The first frame (and one after a pause) snaps; later ones ease, so bumps do not jitter.
  const float k = settled_ ? Mathf::Clamp01(followPerSecond * Time::deltaTime()) : 1.0f;
  if (!settled_ || Time::deltaTime() > 0) offset_ += (target - offset_) * k;
  settled_ = true;
  look->setLocalPosition({0, offset_, 0});
}

void RideHeight::Reflect(Reflector<RideHeight>& r) {
  r.Field("maxOffset", &RideHeight::maxOffset).Field("followPerSecond", &RideHeight::followPerSecond);
}

KESTREL_REGISTER(RideHeight)

}  // namespace kestrel
