#pragma once
// Position, rotation and scale of an object, relative to its parent.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kestrel {

class Transform final : public Component {
  KESTREL_COMPONENT(Transform)

 public:
  static void Reflect(Reflector<Transform>& r);

  Transform* parent() const { return parent_; }
  // Keeps the world pose when worldPositionStays, as engines usually do.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // Direct or nested child by name; "A/B" walks a path.
  Transform* Find(std::string_view nameOrPath) const;
  Transform* root();
  bool IsChildOf(const Transform* other) const;

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalPosition(Vector3 p);
  void setLocalRotation(Quaternion q);
  void setLocalScale(Vector3 s);
  void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  Vector3 lossyScale() const;
  void setPosition(Vector3 p);
  void setRotation(Quaternion q);
  void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void setForward(Vector3 f) { setRotation(Quaternion::LookRotation(f)); }

  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(Vector3 v) const;
  Vector3 InverseTransformVector(Vector3 v) const;

  void Translate(Vector3 delta, bool selfSpace = true);
  void Rotate(Vector3 eulerDeg, bool selfSpace = true);
  void RotateAround(Vector3 point, Vector3 axis, float deg);
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  // Grows on every change of this transform or any ancestor's pose; lets the physics and
  // render layers notice moves without callbacks.
  uint64_t version() const;

 private:
  friend class GameObject;
  friend class World;
  void Touch();

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_{1, 1, 1};
  uint64_t localVersion_ = 0;  // stamp from one process-wide counter
  // The world matrix as last worked out, and the version it was worked out at: renderers,
  // batches and culling ask for it many times a frame, down chains of parents.
  mutable Matrix4x4 worldMatrix_;
  mutable uint64_t worldMatrixVersion_ = ~uint64_t{0};
};

}  // namespace kestrel
