#pragma once
// A wheel: a suspension ray under the nearest Rigidbody above it, tyre friction from slip
// curves, and its own spin from motor and brake torque. Forces go to that body each step.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/physics/wheel_friction_curve.h"

namespace kestrel {

class Collider;
class PhysicsSystem;
class Rigidbody;
struct PhysicsWorld;

// The ground contact of a wheel during the last step; all zero when airborne.
struct WheelHit {
  Vector3 point;
  Vector3 normal;
  Vector3 forwardDir;
  Vector3 sidewaysDir;
  float force = 0;         // suspension force, N
  float forwardSlip = 0;   // negative while driving, positive while braking
  float sidewaysSlip = 0;  // slip angle in radians, positive when sliding to the wheel's right
  Collider* collider = nullptr;
};

class WheelCollider final : public Component {
  KESTREL_COMPONENT(WheelCollider)

 public:
  ~WheelCollider() override;
  void OnEnable() override;
  void OnDisable() override;

  // Settings. The transform's position (plus center) is the top of the suspension travel.
  Vector3 center;
  float radius = 0.5f;                 // m; 0 switches the wheel off
  float mass = 20;                     // kg; only sets the wheel's inertia
  float suspensionDistance = 0.3f;     // m of travel
  float suspensionSpring = 35000;      // N/m
  float suspensionDamper = 4500;       // N s/m
  // Rest compression as a fraction of the travel: 0 = fully extended, 1 = fully compressed.
  float targetPosition = 0.5f;
  float wheelDampingRate = 0.25f;      // N m s
  float forceAppPointDistance = 0;     // m above the wheel base at rest
  WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

  // Inputs.
  float motorTorque = 0;  // N m, signed
  float brakeTorque = 0;  // N m, >= 0
  float steerAngle = 0;   // degrees about the wheel's up axis

  // State.
  float rpm() const { return rpm_; }
  float angularSpeedRadPerSec() const { return omega_; }
  bool isGrounded() const { return grounded_; }
  // False when airborne (hit is zeroed).
  bool GetGroundHit(WheelHit& hit) const;
  // Wheel centre and spin pose, for drawing the visible wheel.
  void GetWorldPose(Vector3& pos, Quaternion& rot) const;
  Rigidbody* attachedRigidbody() const { return body_.get(); }

  static void Reflect(Reflector<WheelCollider>& r);

  // Internal: one physics step of this wheel.
  void Simulate(PhysicsWorld& world, float dt);

 private:
  void ClearContact();

  float omega_ = 0;       // rad/s
  float spinAngle_ = 0;   // rad
  float rpm_ = 0;
  float compression_ = 0;
  float prevCompression_ = 0;
  bool grounded_ = false;
  bool wasGrounded_ = false;
  WheelHit hit_;
  Ref<Rigidbody> body_;
  PhysicsSystem* system_ = nullptr;
  int slot_ = -1;  // index in the system's wheel list
  friend struct PhysicsWorld;
};

}  // namespace kestrel
