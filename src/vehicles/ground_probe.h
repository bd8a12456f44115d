#pragma once
// The surface under an object, looked for with a ray straight down that passes through the
// object's own colliders (a car's body box, a soldier's capsule).
#include "platform/physics/physics.h"

namespace kestrel {

class Transform;

// Casts from `startAbove` metres over `t`'s origin down to `reach` metres below it; true
// with `hit` set when something outside `t`'s own hierarchy is there.
bool ProbeGround(const Transform& t, float startAbove, float reach, RaycastHit& hit);

}  // namespace kestrel
