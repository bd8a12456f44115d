/*
 * Overwrites a bike's settings with the values its record holds, going through a table of member
 * pairs for the floats and handling the gear mode and the gears table separately because their
 * types differ.
 */
#include "vehicles/bike_handling.h"

namespace kestrel {

void ApplyHandling(const BikeHandling& h, BikeSetting& s) {
  struct Pair {
    const std::optional<float> BikeHandling::*from;
    float BikeSetting::*to;
  };
  // A new float setting needs only a row here; the loop below does the rest. The test is on
  // presence and not on the number, so a given 0 is copied too.
  static const Pair numbers[] = {
      {&BikeHandling::maxWheelie, &BikeSetting::maxWheelie},
      {&BikeHandling::speedWheelie, &BikeSetting::speedWheelie},
      {&BikeHandling::slipBrake, &BikeSetting::slipBrake},
      {&BikeHandling::springs, &BikeSetting::springs},
      {&BikeHandling::dampers, &BikeSetting::dampers},
      {&BikeHandling::bikePower, &BikeSetting::bikePower},
      {&BikeHandling::shiftPower, &BikeSetting::shiftPower},
      {&BikeHandling::brakePower, &BikeSetting::brakePower},
      {&BikeHandling::maxSteerAngle, &BikeSetting::maxSteerAngle},
      {&BikeHandling::maxTurn, &BikeSetting::maxTurn},
      {&BikeHandling::shiftDownRPM, &BikeSetting::shiftDownRPM},
      {&BikeHandling::shiftUpRPM, &BikeSetting::shiftUpRPM},
      {&BikeHandling::idleRPM, &BikeSetting::idleRPM},
      {&BikeHandling::stiffness, &BikeSetting::stiffness},
      {&BikeHandling::LimitBackwardSpeed, &BikeSetting::LimitBackwardSpeed},
      {&BikeHandling::LimitForwardSpeed, &BikeSetting::LimitForwardSpeed},
  };
  for (const Pair& p : numbers)
    if (const auto& v = h.*(p.from)) s.*(p.to) = *v;
  if (h.automaticGear) s.automaticGear = *h.automaticGear;
  // Replaces the whole table, and with it the top gear, since ShiftUp stops at the last index.
  if (h.gears) s.gears = *h.gears;
}

}  // namespace kestrel
