#pragma once
// A simulated body. The colliders on its object and on children without a body of their own
// make up its shape. A dynamic body moves its transform; a kinematic one follows its transform.
#include <array>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "platform/core/math.h"

namespace kestrel {

class PhysicsSystem;
struct BodyRec;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
template <>
struct EnumNames<ForceMode> {
  static constexpr std::array values{std::pair{ForceMode::Force, "Force"},
                                     std::pair{ForceMode::Acceleration, "Acceleration"},
                                     std::pair{ForceMode::Impulse, "Impulse"},
                                     std::pair{ForceMode::VelocityChange, "VelocityChange"}};
};

// Bit flags; position freezes are along world axes, rotation freezes about world axes.
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 1 << 1;
inline constexpr int FreezePositionY = 1 << 2;
inline constexpr int FreezePositionZ = 1 << 3;
inline constexpr int FreezeRotationX = 1 << 4;
inline constexpr int FreezeRotationY = 1 << 5;
inline constexpr int FreezeRotationZ = 1 << 6;
inline constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

enum class RigidbodyInterpolation { None, Interpolate };
template <>
struct EnumNames<RigidbodyInterpolation> {
  static constexpr std::array values{std::pair{RigidbodyInterpolation::None, "None"},
                                     std::pair{RigidbodyInterpolation::Interpolate, "Interpolate"}};
};

class Rigidbody final : public Component {
  KESTREL_COMPONENT(Rigidbody)

 public:
  ~Rigidbody() override;
  void OnEnable() override;
  void OnDisable() override;

  // kg; values <= 0 are raised to a small positive mass.
  float mass() const { return mass_; }
  void setMass(float kg);
  // Per-step damping v <- v / (1 + drag * dt).
  float drag() const { return drag_; }
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool on);
  // With Interpolate, frames between physics steps show the pose blended from the last two steps.
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void setInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }
  int constraints() const { return constraints_; }
  void setConstraints(int flags);

  // Local to the body's object. Computed from the colliders until set.
  Vector3 centerOfMass() const;
  void setCenterOfMass(Vector3 local);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;

  // m/s and rad/s, world space.
  Vector3 velocity() const;
  void setVelocity(Vector3 v);
  Vector3 angularVelocity() const;
  void setAngularVelocity(Vector3 w);
  Vector3 GetPointVelocity(Vector3 worldPoint) const;

  Vector3 position() const;
  Quaternion rotation() const;

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);

  // Moves the body to the pose at the next physics step; a kinematic body sweeps there and
  // pushes what is in the way, a dynamic one is placed there keeping its velocity.
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);

  void Sleep();
  bool IsSleeping() const;
  void WakeUp();

  static void Reflect(Reflector<Rigidbody>& r);

  // Internal: the system's record of this body, null while it is not in the simulation.
  BodyRec* rec() const { return rec_; }

 private:
  friend struct PhysicsWorld;
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  int constraints_ = RigidbodyConstraints::None;
  bool comSet_ = false;
  Vector3 com_;
  // Velocities given before the body entered the simulation.
  Vector3 pendingVelocity_;
  Vector3 pendingAngularVelocity_;
  PhysicsSystem* system_ = nullptr;
  BodyRec* rec_ = nullptr;
};

}  // namespace kestrel
