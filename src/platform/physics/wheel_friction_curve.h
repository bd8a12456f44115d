#pragma once
// Tyre friction against slip: a rising Hermite piece up to the extremum, a falling one to the
// asymptote, flat after. Values are friction coefficients; the force is Evaluate(slip) * load.
namespace kestrel {

struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  // Multiplies the output; changed by the game at run time.
  float stiffness = 1.0f;

  // Odd in slip.
  float Evaluate(float slip) const;
};

}  // namespace kestrel
