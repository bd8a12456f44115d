#pragma once
// Base of the collider components. A collider belongs to the nearest Rigidbody at or above its
// object; without one it is a static collider. Triggers detect overlaps and never collide.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "platform/core/math.h"

namespace kestrel {

class PhysicsSystem;
class Rigidbody;
struct ColliderRec;

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
 public:
  ~Collider() override;
  void OnEnable() override;
  void OnDisable() override;

  virtual ColliderShape shapeKind() const = 0;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool on);
  // Local offset of the shape from the object's origin.
  Vector3 center() const { return center_; }
  void setCenter(Vector3 c);
  // The body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;

  // Internal: the system's record of this collider, null while it is not in the simulation.
  ColliderRec* rec() const { return rec_; }

 protected:
  // Shape settings changed: rebuild before the next step or query.
  void ShapeChanged();
  template <class T>
  static void ReflectCollider(Reflector<T>& r) {
    r.Property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger)
        .Property("center", &Collider::center, &Collider::setCenter);
  }

 private:
  friend struct PhysicsWorld;
  bool isTrigger_ = false;
  Vector3 center_;
  PhysicsSystem* system_ = nullptr;
  ColliderRec* rec_ = nullptr;
};

}  // namespace kestrel
