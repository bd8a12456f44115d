/*
 * Connects a component's stored settings to a Bullet body that exists only while rec_ is set.
 * OnEnable hands the component to the physics world and OnDisable takes it out. Setters store
 * their value first, so it holds without a record. Getters read the live body when there is one,
 * otherwise the stored value or the transform. Forces and torques are dropped without a record or
 * on a kinematic body.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/physics_world.h"

namespace kestrel {

KESTREL_REGISTER(Rigidbody)

void Rigidbody::Reflect(Reflector<Rigidbody>& r) {
  // position gets no setter here; moves go through MovePosition.
  r.Property("mass", &Rigidbody::mass, &Rigidbody::setMass)
      .Property("drag", &Rigidbody::drag, &Rigidbody::setDrag)
      .Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag)
      .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity)
      .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setIsKinematic)
      .Property("interpolation", &Rigidbody::interpolation, &Rigidbody::setInterpolation)
      .Property("constraints", &Rigidbody::constraints, &Rigidbody::setConstraints)
      .Property("centerOfMass", &Rigidbody::centerOfMass, &Rigidbody::setCenterOfMass)
      .Property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity)
      .Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::setAngularVelocity)
      .Property("position", &Rigidbody::position)
      .Method("Sleep", &Rigidbody::Sleep)
      .Method("WakeUp", &Rigidbody::WakeUp)
      .Method("IsSleeping", &Rigidbody::IsSleeping)
      .Method("ResetCenterOfMass", &Rigidbody::ResetCenterOfMass)
      .Method("MovePosition", &Rigidbody::MovePosition)
      .Method("AddForce", &Rigidbody::AddForce)
      .Method("AddTorque", &Rigidbody::AddTorque);
}

Rigidbody::~Rigidbody() {
  // Covers destruction while still in the simulation, so the world is not left holding a destroyed
  // component.
  if (rec_ && system_) system_->impl().RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  system_ = &PhysicsSystem::Of(world());
  system_->impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (system_) system_->impl().RemoveBody(*this);
}

namespace {
void Settings(Rigidbody& rb) {
  // Without a record there is nothing to push to; the value just stays in its field.
  if (BodyRec* b = rb.rec()) {
    PhysicsOf(rb.world()).ApplyBodySettings(*b);
  }
}
}  // namespace

void Rigidbody::setMass(float kg) {
  // Keeps the mass above zero: -3 becomes 1e-7, and so does NaN, because the comparison is false
  // for it.
  mass_ = kg > 1e-7f ? kg : 1e-7f;
  Settings(*this);
}
void Rigidbody::setDrag(float d) { drag_ = std::max(0.0f, d); }
void Rigidbody::setAngularDrag(float d) { angularDrag_ = std::max(0.0f, d); }
void Rigidbody::setUseGravity(bool on) {
  useGravity_ = on;
  Settings(*this);
  // A sleeping body is not integrated, so without this a hovering one would ignore gravity being
  // switched on.
  if (rec_) rec_->body->activate();
}
void Rigidbody::setIsKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  // Pairs depend on it, so the body re-enters the world.
  if (rec_) system_->impl().BodyChanged(*rec_);
}
void Rigidbody::setConstraints(int flags) {
  constraints_ = flags;
  Settings(*this);
}

Vector3 Rigidbody::centerOfMass() const {
  // While the record is dirty its com may be stale, so the explicitly set value is used, or zero
  // if none was set.
  if (rec_ && !rec_->dirty) return rec_->com;
  return comSet_ ? com_ : Vector3{};
}
void Rigidbody::setCenterOfMass(Vector3 local) {
  comSet_ = true;
  com_ = local;
  if (rec_) system_->impl().BodyChanged(*rec_);
}
void Rigidbody::ResetCenterOfMass() {
  // com_ keeps its old value, but comSet_ stops it from being read.
  comSet_ = false;
  if (rec_) system_->impl().BodyChanged(*rec_);
}
Vector3 Rigidbody::worldCenterOfMass() const {
  if (rec_) return FromBt(rec_->body->getCenterOfMassPosition());
  return transform().TransformPoint(centerOfMass());
}

Vector3 Rigidbody::velocity() const { return rec_ ? FromBt(rec_->body->getLinearVelocity()) : pendingVelocity_; }
void Rigidbody::setVelocity(Vector3 v) {
  if (!rec_) {
    pendingVelocity_ = v;
    return;
  }
  rec_->body->setLinearVelocity(ToBt(v));
  // Setting a velocity does not wake a Bullet body, so a sleeping one would stay put.
  rec_->body->activate();
}
Vector3 Rigidbody::angularVelocity() const {
  return rec_ ? FromBt(rec_->body->getAngularVelocity()) : pendingAngularVelocity_;
}
void Rigidbody::setAngularVelocity(Vector3 w) {
  if (!rec_) {
    pendingAngularVelocity_ = w;
    return;
  }
  rec_->body->setAngularVelocity(ToBt(w));
  rec_->body->activate();
}
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  if (!rec_) return pendingVelocity_;
  const btRigidBody& b = *rec_->body;
  // Linear velocity plus w x r, with r measured from the centre of mass in world axes. Spinning at
  // 2 rad/s about y, a point 1 m along x adds (0, 0, -2).
  return FromBt(b.getVelocityInLocalPoint(ToBt(worldPoint) - b.getCenterOfMassPosition()));
}

Vector3 Rigidbody::position() const {
  if (!rec_) return transform().position();
  const btTransform& w = rec_->body->getWorldTransform();
  // Bullet puts the body's origin at its centre of mass, so the rotated offset is taken off to get
  // the object's position. Unrotated, origin (0, 5, 0) with com (0, 1, 0) gives (0, 4, 0).
  return FromBt(w.getOrigin() - w.getBasis() * ToBt(rec_->com));
}
Quaternion Rigidbody::rotation() const {
  return rec_ ? FromBt(rec_->body->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (!rec_ || isKinematic_) return;
  btRigidBody& b = *rec_->body;
  btVector3 f = ToBt(force);
  // Forces act over the next step, impulses change velocity at once. Multiplying by mass cancels
  // Bullet's division: Acceleration 3 on 2 kg applies 6 N, which gives 3 m/s2.
  switch (mode) {
    case ForceMode::Force: b.applyCentralForce(f); break;
    case ForceMode::Acceleration: b.applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: b.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: b.applyCentralImpulse(f * mass_); break;
  }
  b.activate();
}

void Rigidbody::AddRelativeForce(Vector3 localForce, ForceMode mode) {
  AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (!rec_ || isKinematic_) return;
  btRigidBody& b = *rec_->body;
  btVector3 t = ToBt(torque);
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    // An angular acceleration or velocity change: scale by the inertia, in the body's axes
    // (a frozen axis has none to scale by and takes nothing).
    const btMatrix3x3& basis = b.getWorldTransform().getBasis();
    btVector3 local = basis.transpose() * t;
    const btVector3 inv = b.getInvInertiaDiagLocal();
    // An inverse inertia of 0.5 means an inertia of 2, so a local value of 3 becomes 6.
    for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
    t = basis * local;
  }
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) b.applyTorque(t);
  else b.applyTorqueImpulse(t);
  b.activate();
}

void Rigidbody::AddRelativeTorque(Vector3 localTorque, ForceMode mode) { AddTorque(rotation() * localTorque, mode); }

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
  if (!rec_ || isKinematic_) return;
  btRigidBody& b = *rec_->body;
  btVector3 f = ToBt(force);
  btVector3 rel = ToBt(worldPoint) - b.getCenterOfMassPosition();
  // Mass scales only the linear part exactly; the turn caused by rel still depends on the inertia.
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass_;
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) b.applyForce(f, rel);
  else b.applyImpulse(f, rel);
  b.activate();
}

void Rigidbody::MovePosition(Vector3 p) {
  if (!rec_) {
    transform().setPosition(p);
    return;
  }
  // Only recorded here, so position() still returns the old pose, and a later call before the step
  // replaces this one.
  rec_->movePos = p;
  rec_->hasMovePos = true;
}

void Rigidbody::MoveRotation(Quaternion q) {
  if (!rec_) {
    transform().setRotation(q);
    return;
  }
  rec_->moveRot = q;
  rec_->hasMoveRot = true;
}

void Rigidbody::Sleep() {
  if (!rec_ || isKinematic_) return;
  rec_->body->setLinearVelocity(btVector3(0, 0, 0));
  rec_->body->setAngularVelocity(btVector3(0, 0, 0));
  // Forced, because Bullet's plain setter leaves a body alone if its deactivation is disabled.
  rec_->body->forceActivationState(ISLAND_SLEEPING);
}
bool Rigidbody::IsSleeping() const { return rec_ && !isKinematic_ && !rec_->body->isActive(); }
void Rigidbody::WakeUp() {
  if (rec_ && !isKinematic_) rec_->body->activate(true);
}

}  // namespace kestrel
