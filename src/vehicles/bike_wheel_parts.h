#pragma once
// Scene parts the bike model drives besides its wheels: brake lights.
#include <vector>

#include "platform/core/object.h"
#include "platform/render/point_light.h"

namespace kestrel {

struct BikeLights {
  std::vector<Ref<PointLight>> brakeLights;
};

}  // namespace kestrel
