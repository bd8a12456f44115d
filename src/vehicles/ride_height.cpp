#include "vehicles/ride_height.h"

#include <cmath>

#include "platform/core/field_registry.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "vehicles/ground_probe.h"

namespace kestrel {

namespace {
constexpr float kProbeStartMetres = 1.5f;
}

void RideHeight::OnEnable() { settled_ = false; }

void RideHeight::LateUpdate() {
  if (!look) return;
  float target = 0;
  RaycastHit hit;
  // Only an upright car rests its look on the ground; a tumbling wreck keeps it on the body.
  if (transform().up().y > 0.7f && ProbeGround(transform(), kProbeStartMetres, maxOffset, hit)) {
    const float below = transform().InverseTransformPoint(hit.point).y;
    if (std::fabs(below) <= maxOffset) target = below;
  }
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
