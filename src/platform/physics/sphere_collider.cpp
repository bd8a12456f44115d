/*
 * Registers the sphere collider and announces every radius change.
 */
#include "platform/physics/sphere_collider.h"

namespace kestrel {

KESTREL_REGISTER(SphereCollider)

void SphereCollider::Reflect(Reflector<SphereCollider>& r) {
  ReflectCollider(r);
  r.Property("radius", &SphereCollider::radius, &SphereCollider::setRadius);
}

void SphereCollider::setRadius(float r) {
  // The sign is dropped: -2 is stored as 2.
  radius_ = std::fabs(r);
  ShapeChanged();
}

}  // namespace kestrel
