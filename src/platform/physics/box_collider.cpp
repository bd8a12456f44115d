/*
 * Registers the box collider and exposes its size through the setter.
 */
#include "platform/physics/box_collider.h"

namespace kestrel {

KESTREL_REGISTER(BoxCollider)

void BoxCollider::Reflect(Reflector<BoxCollider>& r) {
  ReflectCollider(r);
  r.Property("size", &BoxCollider::size, &BoxCollider::setSize);
}

void BoxCollider::setSize(Vector3 s) {
  // Stores (-2, 1, 3) as (2, 1, 3).
  size_ = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  ShapeChanged();
}

}  // namespace kestrel
