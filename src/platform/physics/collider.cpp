/*
 * Ties a collider component to its world's physics. Enabling registers it, disabling removes it,
 * destruction removes it if it still has a record, and the setters report changes through
 * ShapeChanged.
 */
#include "platform/physics/collider.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/physics_world.h"

namespace kestrel {

Collider::~Collider() {
  if (rec_ && system_) system_->impl().RemoveCollider(*this);
}

void Collider::OnEnable() {
  system_ = &PhysicsSystem::Of(world());
  system_->impl().AddCollider(*this);
}

void Collider::OnDisable() {
  if (system_) system_->impl().RemoveCollider(*this);
}

void Collider::ShapeChanged() {
  if (rec_ && system_) system_->impl().ColliderChanged(*rec_);
}

void Collider::setIsTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  ShapeChanged();
}

void Collider::setCenter(Vector3 c) {
  center_ = c;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  // The record's owner answers at once unless the record is dirty. Otherwise the walk starts at
  // the collider's own object and goes up, so the nearest body wins.
  if (rec_ && !rec_->dirty) return rec_->owner ? rec_->owner->rb : nullptr;
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
  return nullptr;
}

}  // namespace kestrel
