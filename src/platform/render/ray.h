#pragma once
// A half-line in world space: camera picking rays, physics ray casts.
#include "platform/core/math.h"

namespace kestrel {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace kestrel
