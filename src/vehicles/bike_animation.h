#pragma once
// The rider on a bike: drives the rider's animation parameters and hand and foot goals,
// throws the rider off as a ragdoll when a short ray from the front hits something at speed,
// and puts them back on after RestTime seconds.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace kestrel {

class AudioSource;
class BikeModel;
class Collider;
class Rigidbody;
class RiderAnimator;

class BikeAnimation : public Component {
  KESTREL_COMPONENT(BikeAnimation)
 public:
  struct IKPointsClass {
    Ref<Transform> rightHand, leftHand, rightFoot, leftFoot;
  };

  Ref<RiderAnimator> animator;
  bool ikActive = false;
  float RestTime = 5;  // seconds on the ground after a crash
  IKPointsClass IKPoints;
  Ref<Transform> myBike;
  Ref<Transform> player;      // the rider
  Ref<Transform> eventPoint;  // origin of the crash ray
  Ref<AudioSource> crashSound;  // played as the rider is thrown off

  // Speed value above which a hit throws the rider off.
  static constexpr float kCrashSpeed = 50;

  void Start() override;
  void Update() override;
  // Ragdoll on (bodies simulated, colliders on) or off (kinematic, colliders off).
  void DisableRagdoll(bool active);
  void OnAnimatorIK();
  float crashTimer() const { return timer; }

  static void Reflect(Reflector<BikeAnimation>& r);

 private:
  BikeModel* bike() const;
  void Crash();
  void Reattach(BikeModel& b);

  struct PiecePose {
    Ref<Transform> piece;
    Vector3 localPosition;
    Quaternion localRotation;
  };
  Vector3 myPosition;
  Quaternion myRotation;
  std::vector<PiecePose> pieces_;  // ragdoll pieces' rest poses, restored on re-attaching
  // The figure's bodies and colliders, found once: switching the ragdoll runs every frame.
  std::vector<Ref<Rigidbody>> ragdollBodies_;
  std::vector<Ref<Collider>> ragdollColliders_;
  float timer = 0;
  float steer = 0, speed = 0, groundedTime = 0;
  bool grounded = true;
};

}  // namespace kestrel
