#pragma once
// The rider's small animation controller: named parameters ("speed", "right", "grounded")
// drive a procedural riding pose of the jointed figure, and goals pin hands and feet. Each
// late frame it runs the IK pass handler (set by the rider logic), then poses the joints.
#include <array>
#include <functional>
#include <map>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace kestrel {

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

class RiderAnimator : public Component {
  KESTREL_COMPONENT(RiderAnimator)
 public:
  // Joints of the figure; a limb's joint points its local -Y along the limb.
  Ref<Transform> torso, head;
  std::array<Ref<Transform>, 4> limbs;  // by AvatarIKGoal

  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  void SetBool(const std::string& name, bool v) { bools_[name] = v; }
  float GetFloat(const std::string& name) const;
  bool GetBool(const std::string& name) const;

  void SetIKPosition(AvatarIKGoal g, Vector3 worldPos) { goal(g).position = worldPos; }
  void SetIKRotation(AvatarIKGoal g, Quaternion worldRot) { goal(g).rotation = worldRot; }
  void SetIKPositionWeight(AvatarIKGoal g, float w) { goal(g).positionWeight = Mathf::Clamp01(w); }
  void SetIKRotationWeight(AvatarIKGoal g, float w) { goal(g).rotationWeight = Mathf::Clamp01(w); }
  float GetIKPositionWeight(AvatarIKGoal g) const { return goals_[static_cast<size_t>(g)].positionWeight; }
  Vector3 GetIKPosition(AvatarIKGoal g) const { return goals_[static_cast<size_t>(g)].position; }

  // Called in the IK pass each late frame, while enabled.
  std::function<void()> onAnimatorIK;

  void Start() override;
  void LateUpdate() override;

 private:
  struct Goal {
    Vector3 position;
    Quaternion rotation;
    float positionWeight = 0, rotationWeight = 0;
  };
  Goal& goal(AvatarIKGoal g) { return goals_[static_cast<size_t>(g)]; }
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, bool, std::less<>> bools_;
  std::array<Goal, 4> goals_;
  std::array<Quaternion, 4> restLimb_;
  Quaternion restTorso_;
};

}  // namespace kestrel
