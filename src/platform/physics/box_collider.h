#pragma once
#include "platform/physics/collider.h"

namespace kestrel {

class BoxCollider final : public Collider {
  KESTREL_COMPONENT(BoxCollider)

 public:
  ColliderShape shapeKind() const override { return ColliderShape::Box; }
  // Full edge lengths in metres, before the object's scale.
  Vector3 size() const { return size_; }
  void setSize(Vector3 s);
  static void Reflect(Reflector<BoxCollider>& r);

 private:
  Vector3 size_{1, 1, 1};
};

}  // namespace kestrel
