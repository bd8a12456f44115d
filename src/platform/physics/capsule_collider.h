#pragma once
#include "platform/physics/collider.h"

namespace kestrel {

class CapsuleCollider final : public Collider {
  KESTREL_COMPONENT(CapsuleCollider)

 public:
  ColliderShape shapeKind() const override { return ColliderShape::Capsule; }
  float radius() const { return radius_; }
  void setRadius(float r);
  // Total height including both caps, metres.
  float height() const { return height_; }
  void setHeight(float h);
  // Axis of the capsule: 0 = X, 1 = Y, 2 = Z.
  int direction() const { return direction_; }
  void setDirection(int axis);
  static void Reflect(Reflector<CapsuleCollider>& r);

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace kestrel
