/*
 * Stores each pose relative to the parent and works out world values by recursing up the parent
 * chain; world setters convert into the parent's space first. A pose change takes a new stamp
 * through Touch, and version and localToWorldMatrix compare stamps along the chain to tell whether
 * the cached matrix is stale. SetParent also informs the world, so its root list and the active
 * states of the subtree follow the move.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/field_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace kestrel {

namespace {
uint64_t g_transformStamp = 0;
}

void Transform::Touch() { localVersion_ = ++g_transformStamp; }

// The newest stamp from here up to the root. With stamps 5 here and 3 on the parent it is 5;
// moving the parent stamps it 6 or more, so this version changes too.
uint64_t Transform::version() const {
  uint64_t v = localVersion_;
  for (const Transform* t = parent_; t; t = t->parent_) v = std::max(v, t->localVersion_);
  return v;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (Transform* t = newParent; t; t = t->parent_)
    if (t == this) return;  // would make a cycle
  // Read before parent_ changes, because all three follow the parent chain.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  Transform* old = parent_;
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    // A world scale of 2 under a parent scale of 4 becomes a local scale of 0.5. Where the
    // parent's axis is 0 there is nothing to divide by, so the world value is kept.
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
  }
  // Needed even if the local values stayed the same: the new chain gives another world matrix, and
  // its older stamps could otherwise make version() go down.
  Touch();
  GameObject& go = gameObject();
  go.world().OnRootsChanged(go, old, parent_);
  // A root counts as having an active parent.
  go.RefreshActiveInHierarchy(parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    const auto& roots = gameObject().world().roots();
    return static_cast<int>(std::find(roots.begin(), roots.end(), &gameObject()) - roots.begin());
  }
  const auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // The index counts the other siblings, as this one is already out. In A, B, C, moving A to 5
  // clamps to 2 and gives B, C, A.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

// Looks at direct children level by level and takes the first live match at each, without going
// back to try a later one of the same name. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject().name() == part && !c->gameObject().destroyPending()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::setLocalPosition(Vector3 p) {
  localPosition_ = p;
  Touch();
}
void Transform::setLocalRotation(Quaternion q) {
  localRotation_ = q.normalized();
  Touch();
}
void Transform::setLocalScale(Vector3 s) {
  localScale_ = s;
  Touch();
}

Vector3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}
Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}
// Multiplies axis by axis and ignores rotation, so under a rotated parent with uneven scale it is
// only an approximation.
Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}
void Transform::setPosition(Vector3 p) { setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }
void Transform::setRotation(Quaternion q) {
  setLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  setPosition(p);
  setRotation(q);
}

// Scale, then rotation, then position, one level at a time up to the root.
Vector3 Transform::TransformPoint(Vector3 p) const {
  Vector3 local = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
  return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes the levels from the root down, each in reverse order. An axis with scale 0 cannot be
// undone and gives 0.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
  Vector3 v = Quaternion::Inverse(localRotation_) * (local - localPosition_);
  return {localScale_.x != 0 ? v.x / localScale_.x : 0, localScale_.y != 0 ? v.y / localScale_.y : 0,
          localScale_.z != 0 ? v.z / localScale_.z : 0};
}

// Like TransformPoint but without the positions, since a vector has no place.
Vector3 Transform::TransformVector(Vector3 v) const {
  Vector3 local = localRotation_ * Vector3::Scale(localScale_, v);
  return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
  Vector3 local = parent_ ? parent_->InverseTransformVector(v) : v;
  Vector3 r = Quaternion::Inverse(localRotation_) * local;
  return {localScale_.x != 0 ? r.x / localScale_.x : 0, localScale_.y != 0 ? r.y / localScale_.y : 0,
          localScale_.z != 0 ? r.z / localScale_.z : 0};
}

void Transform::Translate(Vector3 d, bool selfSpace) {
  // TransformDirection rotates without scaling, so the distance is in world units either way.
  setPosition(position() + (selfSpace ? TransformDirection(d) : d));
}

void Transform::Rotate(Vector3 e, bool selfSpace) {
  Quaternion q = Quaternion::Euler(e);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (selfSpace)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float deg) {
  Quaternion q = Quaternion::AngleAxis(deg, axis);
  // Swings the offset from the point round the axis; the object itself then turns by the same
  // angle.
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  Vector3 d = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (d.sqrMagnitude() < 1e-12f) return;
  setRotation(Quaternion::LookRotation(d, worldUp));
}

Matrix4x4 Transform::localToWorldMatrix() const {
  // Any change here or above takes a fresh stamp, larger than every earlier one.
  const uint64_t v = version();
  // The cached version starts at the largest uint64_t while stamps start at 0, so the first call
  // does not match and fills the cache.
  if (v == worldMatrixVersion_) return worldMatrix_;
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
  worldMatrixVersion_ = v;
  return worldMatrix_;
}

void Transform::Reflect(Reflector<Transform>& r) {
  r.Property("position", &Transform::position, &Transform::setPosition)
      .Property("localPosition", &Transform::localPosition, &Transform::setLocalPosition)
      .Property("rotation", &Transform::rotation, &Transform::setRotation)
      .Property("localRotation", &Transform::localRotation, &Transform::setLocalRotation)
      .Property("eulerAngles", &Transform::eulerAngles, &Transform::setEulerAngles)
      .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::setLocalEulerAngles)
      .Property("localScale", &Transform::localScale, &Transform::setLocalScale)
      .Property("forward", &Transform::forward)
      .Property("parent", [](Transform& t) {
        return Ref<GameObject>(t.parent() ? &t.parent()->gameObject() : nullptr);
      });
}

}  // namespace kestrel

using kestrel::Transform;
KESTREL_REGISTER(Transform)
