#pragma once
#include "platform/physics/collider.h"

namespace kestrel {

class SphereCollider final : public Collider {
  KESTREL_COMPONENT(SphereCollider)

 public:
  ColliderShape shapeKind() const override { return ColliderShape::Sphere; }
  // Metres, scaled by the largest axis of the object's scale.
  float radius() const { return radius_; }
  void setRadius(float r);
  static void Reflect(Reflector<SphereCollider>& r);

 private:
  float radius_ = 0.5f;
};

}  // namespace kestrel
