/*
 * Turns wheel slip into a signed friction coefficient by evaluating a two-piece curve on the
 * slip's size.
 */
#include "platform/physics/wheel_friction_curve.h"

#include <cmath>

namespace kestrel {

float WheelFrictionCurve::Evaluate(float slip) const {
  float s = std::fabs(slip);
  float f;
  if (extremumSlip > 0 && s < extremumSlip) {
    float u = s / extremumSlip;
    // The slope reaches zero at u = 1, where the falling piece takes over; u = 0.5 gives 0.75 of
    // extremumValue.
    f = extremumValue * u * (2.0f - u);
  } else if (s < asymptoteSlip) {
    // Here extremumSlip <= s < asymptoteSlip, so the divisor is above zero.
    float v = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    f = extremumValue + (asymptoteValue - extremumValue) * (3.0f * v * v - 2.0f * v * v * v);
  } else {
    f = asymptoteValue;
  }
  f *= stiffness;
  return slip < 0 ? -f : f;
}

}  // namespace kestrel
