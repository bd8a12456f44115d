/*
 * Each Update adds a turn of degreesPerSecond times the frame time, 18 degrees for 900 over 0.02
 * s; multiplying on the right keeps the axis local.
 */
#include "vehicles/spinner.h"

#include "platform/core/field_registry.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace kestrel {

void Spinner::Update() {
  const float step = degreesPerSecond * Time::deltaTime();
  if (step == 0) return;
  transform().setLocalRotation(transform().localRotation() * Quaternion::AngleAxis(step, axis));
}

void Spinner::Reflect(Reflector<Spinner>& r) {
  r.Field("axis", &Spinner::axis).Field("degreesPerSecond", &Spinner::degreesPerSecond);
}

KESTREL_REGISTER(Spinner)

}  // namespace kestrel
