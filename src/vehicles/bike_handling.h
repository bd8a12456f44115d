#pragma once
// A bike record's handling applied to the riding model: each setting the record gives
// replaces the model's own default; the rest stay as they are.
#include "progress/shop_catalog.h"
#include "vehicles/bike_settings.h"

namespace kestrel {

void ApplyHandling(const BikeHandling& handling, BikeSetting& setting);

}  // namespace kestrel
