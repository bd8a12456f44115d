#include "platform/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/physics_world.h"

namespace kestrel {

KESTREL_REGISTER(WheelCollider)

namespace {
// m/s below which a tyre without throttle holds like static friction.
constexpr float kStickySpeed = 0.2f;

template <float WheelFrictionCurve::*Part>
void CurveField(Reflector<WheelCollider>& r, const std::string& name, WheelFrictionCurve WheelCollider::*curve) {
  r.Property(
      name, [curve](WheelCollider& w) { return (w.*curve).*Part; },
      [curve](WheelCollider& w, float v) { (w.*curve).*Part = v; });
}

void Curve(Reflector<WheelCollider>& r, const std::string& prefix, WheelFrictionCurve WheelCollider::*curve) {
  CurveField<&WheelFrictionCurve::extremumSlip>(r, prefix + ".extremumSlip", curve);
  CurveField<&WheelFrictionCurve::extremumValue>(r, prefix + ".extremumValue", curve);
  CurveField<&WheelFrictionCurve::asymptoteSlip>(r, prefix + ".asymptoteSlip", curve);
  CurveField<&WheelFrictionCurve::asymptoteValue>(r, prefix + ".asymptoteValue", curve);
  CurveField<&WheelFrictionCurve::stiffness>(r, prefix + ".stiffness", curve);
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float GravityOf(const btRigidBody& body) { return body.getGravity().length(); }

// The brake holds the spin towards zero and never reverses it.
float Brake(float omega, float brakeStep) {
  if (std::fabs(omega) <= brakeStep) return 0;
  return omega - std::copysign(brakeStep, omega);
}
}  // namespace

void WheelCollider::Reflect(Reflector<WheelCollider>& r) {
  r.Field("center", &WheelCollider::center)
      .Field("radius", &WheelCollider::radius)
      .Field("mass", &WheelCollider::mass)
      .Field("suspensionDistance", &WheelCollider::suspensionDistance)
      .Field("suspensionSpring", &WheelCollider::suspensionSpring)
      .Field("suspensionDamper", &WheelCollider::suspensionDamper)
      .Field("targetPosition", &WheelCollider::targetPosition)
      .Field("wheelDampingRate", &WheelCollider::wheelDampingRate)
      .Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
      .Field("motorTorque", &WheelCollider::motorTorque)
      .Field("brakeTorque", &WheelCollider::brakeTorque)
      .Field("steerAngle", &WheelCollider::steerAngle)
      .Property("rpm", &WheelCollider::rpm)
      .Property("isGrounded", &WheelCollider::isGrounded)
      .Property("compression", [](WheelCollider& w) { return w.compression_; })
      .Property("forwardSlip", [](WheelCollider& w) { return w.hit_.forwardSlip; })
      .Property("sidewaysSlip", [](WheelCollider& w) { return w.hit_.sidewaysSlip; })
      .Property("suspensionForce", [](WheelCollider& w) { return w.hit_.force; });
  Curve(r, "forwardFriction", &WheelCollider::forwardFriction);
  Curve(r, "sidewaysFriction", &WheelCollider::sidewaysFriction);
}

WheelCollider::~WheelCollider() {
  if (slot_ >= 0 && system_) system_->impl().RemoveWheel(*this);
}

void WheelCollider::OnEnable() {
  system_ = &PhysicsSystem::Of(world());
  system_->impl().AddWheel(*this);
  body_ = GetComponentInParent<Rigidbody>();
}

void WheelCollider::OnDisable() {
  if (system_) system_->impl().RemoveWheel(*this);
  ClearContact();
}

void WheelCollider::ClearContact() {
  grounded_ = wasGrounded_ = false;
  hit_ = WheelHit{};
  compression_ = prevCompression_ = 0;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  hit = grounded_ ? hit_ : WheelHit{};
  return grounded_;
}

void WheelCollider::GetWorldPose(Vector3& pos, Quaternion& rot) const {
  const Transform& t = transform();
  Rigidbody* rb = body_.get();
  Quaternion bodyRot = rb ? rb->transform().rotation() : t.rotation();
  Vector3 down = bodyRot * Vector3::down();
  pos = t.TransformPoint(center) + down * (suspensionDistance - compression_);
  rot = t.rotation() * Quaternion::Euler(0, steerAngle, 0) * Quaternion::AngleAxis(spinAngle_ * Mathf::Rad2Deg, Vector3::right());
}

void WheelCollider::Simulate(PhysicsWorld& pw, float dt) {
  if (radius <= 0) {  // switched off
    ClearContact();
    return;
  }
  Rigidbody* rb = body_.get();
  if (!rb || !rb->rec()) {
    rb = GetComponentInParent<Rigidbody>();
    body_ = rb;
  }
  if (!rb || !rb->rec() || rb->isKinematic() || !(rb->rec()->body->getInvMass() > 0)) {
    ClearContact();
    return;
  }
  btRigidBody& body = *rb->rec()->body;
  // A resting car costs nothing until something wakes it.
  if (!body.isActive() && motorTorque == 0 && omega_ == 0) return;

  const float inertia = std::max(0.5f * mass * radius * radius, 1e-4f);
  const float spinDamp = 1 + wheelDampingRate * dt / inertia;
  const float brakeStep = std::max(0.0f, brakeTorque) * dt / inertia;

  // Mount of this wheel on the body, from the transforms (the body's pose was just pulled).
  const Transform& bodyT = rb->transform();
  const Transform& t = transform();
  // The body's axes as a matrix: turning a vector by it is cheaper than by a quaternion.
  const btMatrix3x3& basis = body.getWorldTransform().getBasis();
  const auto bodyRot = [&basis](Vector3 v) { return FromBt(basis * ToBt(v)); };
  Vector3 mount;
  Quaternion mountRot;
  if (t.parent() == &bodyT) {
    // The usual case, a wheel right under the body: its local pose is the mount.
    mountRot = t.localRotation();
    mount = Vector3::Scale(bodyT.localScale(), t.localPosition() + mountRot * Vector3::Scale(t.localScale(), center));
  } else {
    const Quaternion toBody = Quaternion::Inverse(bodyT.rotation());
    mount = toBody * (t.TransformPoint(center) - bodyT.position());
    mountRot = toBody * t.rotation();
  }
  const btTransform& bw = body.getWorldTransform();
  const Vector3 bodyPos = FromBt(bw.getOrigin() - bw.getBasis() * ToBt(rb->rec()->com));
  const Vector3 top = bodyPos + bodyRot(mount);
  const Vector3 up = FromBt(basis.getColumn(1));
  const float travel = std::max(0.0f, suspensionDistance);
  const float reach = travel + radius;

  RaycastHit rh;
  const btCollisionObject* ground = nullptr;
  const int mask = system_ ? system_->CollisionMaskOf(gameObject().layer()) : -1;
  const btVector3 from = ToBt(top), to = ToBt(top - up * reach);
  if (!pw.WheelRay(from, to, mask, &body, &rh, &ground)) {
    ClearContact();
    omega_ = (omega_ + dt / inertia * motorTorque) / spinDamp;
    omega_ = Brake(omega_, brakeStep);
    spinAngle_ = std::fmod(spinAngle_ + omega_ * dt, 2 * Mathf::PI);
    rpm_ = omega_ * 60.0f / (2 * Mathf::PI);
    return;
  }
  const Vector3 n = rh.normal;
  // A ray that starts inside something (the chassis has gone into a wall or the ground) finds no
  // tyre contact: the chassis collider takes that blow. A broken body gets nothing; the world
  // resets it.
  const bool startsInside = rh.distance <= 1e-5f;
  if (startsInside || !Finite(n) || !Finite(rh.point) || !std::isfinite(rh.distance)) {
    ClearContact();
    omega_ = Brake((omega_ + dt / inertia * motorTorque) / spinDamp, brakeStep);
    if (!std::isfinite(omega_)) omega_ = 0;
    rpm_ = omega_ * 60.0f / (2 * Mathf::PI);
    return;
  }
  if (motorTorque != 0) body.activate();

  // Contact frame: n up from the ground, f the steered forward on the ground, s = n x f (right).
  const float steerRad = steerAngle * Mathf::Deg2Rad;
  const Vector3 wheelFwd = bodyRot(mountRot * Vector3{std::sin(steerRad), 0, std::cos(steerRad)});
  Vector3 f = Vector3::ProjectOnPlane(wheelFwd, n).normalized();
  if (f.sqrMagnitude() == 0) f = Vector3::ProjectOnPlane(FromBt(basis.getColumn(2)), n).normalized();
  const Vector3 s = Vector3::Cross(n, f);

  const btVector3 comPos = body.getCenterOfMassPosition();
  Vector3 vc = FromBt(body.getVelocityInLocalPoint(ToBt(rh.point) - comPos));
  const btRigidBody* groundBody = btRigidBody::upcast(ground);
  const bool groundMoves = groundBody && !groundBody->isStaticObject();
  if (groundMoves) vc -= FromBt(groundBody->getVelocityInLocalPoint(ToBt(rh.point) - groundBody->getCenterOfMassPosition()));
  const float vLong = Vector3::Dot(vc, f);
  const float vLat = Vector3::Dot(vc, s);
  const float vNormal = Vector3::Dot(vc, n);

  // The body's response at the contact (mass and inertia), shared by every grounded wheel on it.
  const btVector3 arm = ToBt(rh.point) - comPos;
  const float wheelsOnBody = static_cast<float>(std::max(1, rb->rec()->groundedWheels));
  auto bodyInvMass = [&](Vector3 dir) {
    const btVector3 rxd = arm.cross(ToBt(dir));
    return std::max((body.getInvMass() + rxd.dot(body.getInvInertiaTensorWorld() * rxd)) * wheelsOnBody, 1e-9f);
  };

  // Suspension: a spring about the target compression, plus the damper. The compression speed
  // cannot exceed the whole travel in one step (a wheel that lands, or a ray that starts in the
  // ground, jumps from extended to bottomed out), and the load never exceeds what stops the
  // body's approach and lifts it by the travel within the step; past that the chassis collider
  // takes the blow, as it does at full compression.
  const float x = std::clamp(reach - rh.distance, 0.0f, travel);
  const float xDotMax = travel / dt;
  const float xDot = wasGrounded_ ? std::clamp((x - prevCompression_) / dt, -xDotMax, xDotMax) : 0.0f;
  const float xTarget = std::clamp(targetPosition, 0.0f, 1.0f) * travel;
  const float loadMax = (std::max(0.0f, -vNormal) + xDotMax + GravityOf(body) * dt) / (dt * bodyInvMass(n));
  const float load = std::clamp(suspensionSpring * (x - xTarget) + suspensionDamper * xDot, 0.0f, loadMax);

  // Slip against the spin this step would reach without tyre force, so the tyre force and
  // the spin agree within the step.
  const bool torqued = motorTorque != 0 || brakeTorque > 0;
  const float omegaFree = Brake((omega_ + dt / inertia * motorTorque) / spinDamp, brakeStep);
  const float wr = omegaFree * radius;
  const float speedMax = std::max(std::fabs(vLong), std::fabs(wr));
  const float den = torqued ? speedMax + 0.1f : std::max(speedMax, 4.0f);
  const float slip = (wr == 0 && vLong == 0) ? 0.0f : (wr - vLong) / den;
  const float lateral = std::atan(vLat / (std::fabs(vLong) + 1.0f));

  // Tyre forces, with the clamps that stop them overshooting within one step.
  ++rb->rec()->groundedNext;
  // Near standstill with no throttle the slip curves cannot hold a car (zero slip, zero
  // force), so the tyre holds like static friction instead, up to the curve's peak; this
  // keeps parked cars from creeping down slopes.
  const bool slow = std::fabs(vLong) < kStickySpeed && std::fabs(vLat) < kStickySpeed && motorTorque == 0;
  const bool held = slow && brakeTorque > 0 && omegaFree == 0;
  const Vector3 gravity = FromBt(body.getGravity());
  float fx = 0, fy = 0;
  if (load > 0) {
    const float fxMax = std::fabs(forwardFriction.extremumValue * forwardFriction.stiffness) * load;
    const float fyMax = std::fabs(sidewaysFriction.extremumValue * sidewaysFriction.stiffness) * load;
    if (held) {
      const float hold = std::min(fxMax, brakeTorque / radius);
      fx = std::clamp(-(vLong + Vector3::Dot(gravity, f) * dt) / (dt * bodyInvMass(f)), -hold, hold);
    } else {
      const float dv = wr - vLong;
      // A wheel the brake holds still cannot take up any of the change; a free one shares it.
      const float spinShare = omegaFree == 0 ? 0.0f : radius * radius / inertia;
      const float stopX = std::fabs(dv) / (dt * (spinShare + bodyInvMass(f)));
      fx = std::copysign(std::min(std::fabs(forwardFriction.Evaluate(slip)) * load, stopX), dv);
    }
    if (slow) {
      fy = std::clamp(-(vLat + Vector3::Dot(gravity, s) * dt) / (dt * bodyInvMass(s)), -fyMax, fyMax);
    } else {
      const float stopY = std::fabs(vLat) / (dt * bodyInvMass(s));
      fy = -std::copysign(std::min(std::fabs(sidewaysFriction.Evaluate(lateral)) * load, stopY), vLat);
    }
    if (fxMax > 0 && fyMax > 0) {
      const float e = (fx / fxMax) * (fx / fxMax) + (fy / fyMax) * (fy / fyMax);
      if (e > 1) {
        const float k = 1 / std::sqrt(e);
        fx *= k;
        fy *= k;
      }
    }
  }

  omega_ = Brake((omega_ + dt / inertia * (motorTorque - fx * radius)) / spinDamp, brakeStep);
  if (!std::isfinite(omega_)) omega_ = 0;
  spinAngle_ = std::fmod(spinAngle_ + omega_ * dt, 2 * Mathf::PI);
  rpm_ = omega_ * 60.0f / (2 * Mathf::PI);

  // All forces act at the wheel base at rest, raised by forceAppPointDistance.
  const Vector3 at = top - up * (travel - xTarget + radius) + up * forceAppPointDistance;
  const Vector3 force = n * load + f * fx + s * fy;
  if (!Finite(force) || !Finite(at)) {  // never hand Bullet a broken force
    ClearContact();
    return;
  }
  body.applyForce(ToBt(force), ToBt(at) - comPos);
  if (groundMoves && !groundBody->isKinematicObject()) {
    auto* g = const_cast<btRigidBody*>(groundBody);
    g->applyForce(ToBt(-force), ToBt(at) - g->getCenterOfMassPosition());
    g->activate();
  }

  grounded_ = true;
  wasGrounded_ = true;
  prevCompression_ = x;
  compression_ = x;
  hit_.point = rh.point;
  hit_.normal = n;
  hit_.forwardDir = f;
  hit_.sidewaysDir = s;
  hit_.force = load;
  hit_.forwardSlip = -slip;  // the documented sign: negative while driving
  hit_.sidewaysSlip = lateral;
  hit_.collider = rh.collider;
}

}  // namespace kestrel
