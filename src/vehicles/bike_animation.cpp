/*
 * Keeps the rider figure posed on the bike, throws it off as a ragdoll when the bike runs into
 * something, and puts it back afterwards. Start records the local poses; Update counts down the
 * timer, tests a ray ahead, runs Reattach whenever the timer is at zero, and then feeds the
 * animator. Crash switches the animator off and the ragdoll on, and Reattach undoes both. The
 * bike's crash flag is set and cleared along the way, and OnAnimatorIK pins hands and feet using
 * the speed Update last computed.
 */
#include "vehicles/bike_animation.h"

#include "platform/audio/audio_source.h"
#include "platform/core/field_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/bike_model.h"
#include "vehicles/rider_animator.h"

namespace kestrel {

// Looked up on every call; null without myBike or without a BikeModel on its object, so callers
// check.
BikeModel* BikeAnimation::bike() const { return myBike ? myBike->gameObject().GetComponent<BikeModel>() : nullptr; }

void BikeAnimation::Start() {
  if (player) {
    myPosition = player->localPosition();
    myRotation = player->localRotation();
    for (Rigidbody* rb : player->gameObject().GetComponentsInChildren<Rigidbody>(true)) {
      Transform& t = rb->transform();
      // The figure's own body is left out: its pose is kept in myPosition and myRotation.
      if (&t != player.get()) pieces_.push_back({Ref<Transform>(&t), t.localPosition(), t.localRotation()});
    }
  }
  // The figure starts assembled on the bike: its pieces follow it until a crash.
  DisableRagdoll(false);
  if (animator) {
    Ref<BikeAnimation> self(this);
    animator->onAnimatorIK = [self] {
      if (self) self->OnAnimatorIK();
    };
  }
}

// The argument runs opposite to the name: true frees the bodies and enables the colliders, false
// makes the bodies kinematic and disables the colliders. Once found, the lists are kept, and
// states are written only on a change, which matters as Reattach calls this frame after frame.
void BikeAnimation::DisableRagdoll(bool active) {
  if (!player) return;
  if (ragdollBodies_.empty() && ragdollColliders_.empty()) {
    for (Rigidbody* rb : player->gameObject().GetComponentsInChildren<Rigidbody>(true)) ragdollBodies_.emplace_back(rb);
    for (Collider* c : player->gameObject().GetComponentsInChildren<Collider>(true)) ragdollColliders_.emplace_back(c);
  }
  for (const Ref<Rigidbody>& rb : ragdollBodies_)
    if (rb && rb->isKinematic() == active) rb->setIsKinematic(!active);
  for (const Ref<Collider>& c : ragdollColliders_)
    if (c && c->enabled() != active) c->setEnabled(active);
}

void BikeAnimation::Crash() {
  BikeModel* b = bike();
  // A rider already detached gets no second sound, yet a repeated Crash still restarts the timer.
  if (player && player->parent()) {
    if (AudioSource* sound = crashSound.get()) sound->Play();
    player->SetParent(nullptr, true);
  }
  DisableRagdoll(true);
  if (animator) animator->setEnabled(false);
  if (b) b->crash = true;
  timer = RestTime;
}

// Runs every frame while the timer is zero, so the saved pose is written again each time; the push
// and turn happen only in the first run after a crash.
void BikeAnimation::Reattach(BikeModel& b) {
  if (animator) animator->setEnabled(true);
  DisableRagdoll(false);
  if (player && b.bikeSetting.MainBody) {
    if (player->parent() != b.bikeSetting.MainBody.get()) player->SetParent(b.bikeSetting.MainBody.get(), false);
    player->setLocalPosition(myPosition);
    player->setLocalRotation(myRotation);
    for (const PiecePose& p : pieces_)
      if (p.piece) {
        p.piece->setLocalPosition(p.localPosition);
        p.piece->setLocalRotation(p.localRotation);
      }
  }
  if (b.crash) {
    if (auto* rb = b.GetComponent<Rigidbody>()) {
      rb->AddForce(Vector3::up() * 10000);
      // Keeps the heading only, which stands the bike upright.
      rb->MoveRotation(Quaternion::Euler(0, transform().eulerAngles().y, 0));
    }
    b.crash = false;
  }
}

void BikeAnimation::Update() {
  BikeModel* b = bike();
  if (!b) return;
  const float dt = Time::deltaTime();
  // MoveTowards stops exactly at 0, so the equality test below can hold; a Crash in this frame
  // sets the timer to RestTime before that test.
  timer = Mathf::MoveTowards(timer, 0, dt);
  if (eventPoint) {
    const Vector3 dir = b->grounded ? eventPoint->TransformDirection({0, -0.25f, 1}) : eventPoint->forward();
    RaycastHit hit;
    if (Physics::Raycast(eventPoint->position(), dir, hit, 1) && b->speed > kCrashSpeed) {
      Transform* hitRoot = hit.transform() ? hit.transform()->root() : nullptr;
      // A hit on something under the bike's own root, such as its own collider, is no crash.
      if (hitRoot && myBike && hitRoot != myBike->root()) Crash();
    }
  }
  if (timer == 0) Reattach(*b);
  if (animator && animator->enabled()) {
    steer = b->speed > kCrashSpeed && grounded ? b->steer : Mathf::MoveTowards(steer, 0, dt * 10);
    if (b->grounded) {
      grounded = true;
      groundedTime = 2;
    } else {
      // Falls from 2 at 10 per second, so the animator sees the bike as airborne only after about
      // 0.2 s off the ground, and shorter hops are ignored.
      groundedTime = Mathf::MoveTowards(groundedTime, 0, dt * 10);
      if (groundedTime == 0) grounded = false;
    }
    speed = b->currentGear == 0 && b->Backward ? -b->speed : b->speed;
    animator->SetFloat("speed", speed);
    animator->SetFloat("right", steer);
    animator->SetBool("grounded", grounded);
  }
}

void BikeAnimation::OnAnimatorIK() {
  RiderAnimator* a = animator.get();
  BikeModel* b = bike();
  if (!a || !b) return;
  auto pin = [a](AvatarIKGoal g, const Ref<Transform>& point) {
    if (!point) return;
    a->SetIKPosition(g, point->position());
    a->SetIKRotation(g, point->rotation());
  };
  if (!ikActive) {
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
    a->SetIKRotationWeight(AvatarIKGoal::RightHand, 0);
    return;
  }
  for (AvatarIKGoal g : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
    a->SetIKPositionWeight(g, 1);
    a->SetIKRotationWeight(g, 1);
  }
  pin(AvatarIKGoal::LeftHand, IKPoints.leftHand);
  if (speed > -1) {
    pin(AvatarIKGoal::RightHand, IKPoints.rightHand);
    pin(AvatarIKGoal::RightFoot, IKPoints.rightFoot);
    if (b->speed > 30) {
      pin(AvatarIKGoal::LeftFoot, IKPoints.leftFoot);
    } else {
      a->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 0);  // the animated foot goes down
      a->SetIKRotationWeight(AvatarIKGoal::LeftFoot, 0);
    }
  }
}

void BikeAnimation::Reflect(Reflector<BikeAnimation>& r) {
  r.Field("ikActive", &BikeAnimation::ikActive)
      .Field("RestTime", &BikeAnimation::RestTime)
      .Field("myBike", &BikeAnimation::myBike)
      .Field("player", &BikeAnimation::player)
      .Field("eventPoint", &BikeAnimation::eventPoint)
      .Field("crashSound", &BikeAnimation::crashSound)
      .Property("timer", &BikeAnimation::crashTimer)
      .Method("DisableRagdoll", &BikeAnimation::DisableRagdoll);
}

KESTREL_REGISTER(BikeAnimation)

}  // namespace kestrel
