/*
 * Each setter forces its input into range, stores it and calls ShapeChanged, so a capsule already
 * in the simulation picks up its new shape.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>

namespace kestrel {

KESTREL_REGISTER(CapsuleCollider)

void CapsuleCollider::Reflect(Reflector<CapsuleCollider>& r) {
  ReflectCollider(r);
  r.Property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius)
      .Property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight)
      .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection);
}

void CapsuleCollider::setRadius(float r) {
  // A negative radius counts by its size: -0.5 is stored as 0.5.
  radius_ = std::fabs(r);
  ShapeChanged();
}
void CapsuleCollider::setHeight(float h) {
  height_ = std::fabs(h);
  ShapeChanged();
}
void CapsuleCollider::setDirection(int axis) {
  // Clamped, not refused: 5 becomes 2 (Z) and -1 becomes 0 (X).
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}

}  // namespace kestrel
