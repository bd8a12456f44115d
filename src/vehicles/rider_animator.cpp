/*
 * Poses the rider from rest rotations captured in Start, so the joints must be in their rest pose
 * by then. Each LateUpdate runs the IK handler first, which lets goals set there count in the same
 * frame, then turns torso and head, and last aims the limbs.
 */
#include "vehicles/rider_animator.h"

#include "platform/core/field_registry.h"

namespace kestrel {

float RiderAnimator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

bool RiderAnimator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void RiderAnimator::Start() {
  if (torso) restTorso_ = torso->localRotation();
  for (size_t i = 0; i < limbs.size(); ++i)
    if (limbs[i]) restLimb_[i] = limbs[i]->localRotation();
}

void RiderAnimator::LateUpdate() {
  if (onAnimatorIK) onAnimatorIK();
  const float speed = GetFloat("speed");
  const float right = GetFloat("right");
  const bool grounded = GetBool("grounded");
  // Tuck forward with speed, lean into the turn, stand up a little in the air.
  if (torso) {
    // At speed 75 the tuck is 12.5 degrees on the ground and 2.5 in the air; above 150 it stops
    // growing.
    const float tuck = Mathf::Clamp(speed / 150.0f, 0.0f, 1.0f) * 25.0f + (grounded ? 0.0f : -10.0f);
    torso->setLocalRotation(restTorso_ * Quaternion::Euler(tuck, 0, -right * 12.0f));
  }
  if (head) head->setLocalRotation(Quaternion::Euler(-Mathf::Clamp(speed / 150.0f, 0.0f, 1.0f) * 15.0f, right * 10.0f, 0));
  for (size_t i = 0; i < limbs.size(); ++i) {
    Transform* limb = limbs[i].get();
    if (!limb) continue;
    const Goal& g = goals_[i];
    // Rebuilt from the rest rotation every frame, so the aim never accumulates; the parent's
    // rotation is read after the torso has moved.
    Quaternion pose = limb->parent() ? limb->parent()->rotation() * restLimb_[i] : restLimb_[i];
    if (g.positionWeight > 0) {
      // Point the limb (local -Y) at its goal.
      const Vector3 toGoal = g.position - limb->position();
      // A goal sitting on the joint gives no direction, so the limb keeps its rest pose.
      if (toGoal.sqrMagnitude() > 1e-8f) {
        const Quaternion aim = Quaternion::FromToRotation(pose * Vector3::down(), toGoal.normalized()) * pose;
        pose = Quaternion::Lerp(pose, aim, g.positionWeight);
      }
    }
    limb->setRotation(pose);
  }
}

KESTREL_REGISTER(RiderAnimator)

}  // namespace kestrel
