/*
 * Drives a traffic car round a loop of waypoints on four wheel colliders. Start leaves the wheels
 * off; shortly after, MoveNow gathers the waypoints and switches them on, and LateUpdate then
 * pushes and steers towards the current target. A check repeated every 0.25 s looks ahead with
 * rays: it brakes by raising the body's drag, with Isslowdown telling Drive to leave that drag
 * alone, and it freezes the body behind a car held at a red signal. An obstacle hit or a reset
 * stops the car until MoveNow or the restart key starts it again.
 */
#include "vehicles/moving_ai_car.h"

#include "platform/audio/audio_source.h"
#include "platform/core/field_registry.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel {

// Looked up on each call because Resetcar destroys the body and Resetnow adds another; a stored
// pointer would outlive it.
Rigidbody* MovingAICar::body() const { return GetComponent<Rigidbody>(); }

std::array<WheelCollider*, 4> MovingAICar::allWheels() const {
  return {FrontLeftWheel.get(), FrontRightWheel.get(), RearLeftWheel.get(), RearRightWheel.get()};
}

// Copies only the texture of a random entry, so the other settings of the body's material stay.
// Missing parts leave the look unchanged.
void MovingAICar::PickBodyTexture() {
  if (CarBodyMaterial.empty() || !CarBody) return;
  auto* r = CarBody->GetComponent<MeshRenderer>();
  if (!r || !r->material) return;
  const auto& pick = CarBodyMaterial[static_cast<size_t>(Random::Range(0, static_cast<int>(CarBodyMaterial.size())))];
  if (pick) r->material->mainTexture = pick->mainTexture;
}

void MovingAICar::Start() {
  PickBodyTexture();
  if (Rigidbody* rb = body()) {
    Vector3 com = rb->centerOfMass();
    rb->setCenterOfMass({com.x, vehicleCenterOfMass, com.z});
    rb->setInterpolation(RigidbodyInterpolation::Interpolate);
    // Drive and CheckRedSignal change the drag, and a reset replaces the body, so Resetnow needs
    // these starting values.
    startDrag_ = rb->drag();
    startMass_ = rb->mass();
  }
  startLocalPos_ = transform().localPosition();
  startLocalEuler_ = transform().localEulerAngles();
  Setwheelstatus(false);
  Physics::IgnoreLayerCollision(kCarLayer, kOtherCarLayer, false);
  // The engine and siren loops, heard only near the car, with no Doppler bend.
  auto loop = [](AudioSource* src, const AudioClipPtr& clip, float volume, float maxDistance, float minDistance) {
    if (!src) return;
    src->dopplerLevel = 0;
    src->volume = volume;
    src->maxDistance = maxDistance;
    src->minDistance = minDistance;
    src->clip = clip;
    src->loop = true;
    src->Play();
  };
  loop(Thisaudio.get(), Vehiclesound, 0.75f, 25, 20);
  loop(Siresound.get(), Sirensoundclip, 0.15f, 20, 15);
  Invoke("MoveNow", 0.1);
  InvokeRepeating("CheckRedSignal", 0, 0.25);
}

void MovingAICar::MoveNow() {
  GetWaypointsAI();
  Ismoving = true;
  Setwheelstatus(true);
}

// Switches the wheels on at full radius or off at radius 0. It needs a body: without one it
// changes nothing, not even Isgrounded.
void MovingAICar::Setwheelstatus(bool on) {
  if (!body()) return;
  Isgrounded = true;
  for (WheelCollider* w : allWheels()) {
    if (!w) continue;
    w->setEnabled(on);
    w->radius = on ? kWheelRadius : 0.0f;
    w->gameObject().setLayer(kWheelLayer);
  }
  Physics::IgnoreLayerCollision(kCarLayer, kWheelLayer, true);
}

// The first waypoint offered wins, whether by the ray in GetWaypointsAI or by a trigger. Only its
// name is kept, since the list is rebuilt on each start.
void MovingAICar::OfferStartWaypoint(GameObject& waypoint) {
  if (startTaken_ || !waypoint.CompareTag("Waypoint")) return;
  startWaypointName_ = waypoint.name();
  startTaken_ = true;
}

// Rebuilds the loop from the container's children, hides their renderers and looks up the starting
// point. If no name matches, currentWaypoint and the progress count stay as they were.
void MovingAICar::GetWaypointsAI() {
  if (!waypointContainer) return;
  waypoints.clear();
  for (Transform* child : waypointContainer->transform().children()) {
    waypoints.emplace_back(&child->gameObject());
    if (auto* r = child->gameObject().GetComponent<MeshRenderer>()) r->setEnabled(false);
  }
  // Reversed, the same children serve traffic in the opposite direction.
  if (Istwoway) std::reverse(waypoints.begin(), waypoints.end());
  if (Raycastobj) {
    RaycastHit hit;
    if (Physics::Raycast(Raycastobj->position(), Raycastobj->forward(), hit, 100))
      if (GameObject* go = hit.gameObject()) OfferStartWaypoint(*go);
  }
  for (size_t i = 0; i < waypoints.size(); ++i) {
    if (startTaken_ && waypoints[i] && waypoints[i]->name() == startWaypointName_) {
      currentWaypoint = initWayPoint = static_cast<int>(i);
      reachedWayPointCount = 0;
      break;
    }
  }
}

// Counts on from the starting waypoint and wraps: with 10 waypoints, a start at 8 and 3 reached,
// the target is 1. An empty list gives 0, so callers check the size before indexing.
int MovingAICar::targetIndex() const {
  const int n = static_cast<int>(waypoints.size());
  return n > 0 ? (currentWaypoint + reachedWayPointCount) % n : 0;
}

void MovingAICar::LateUpdate() {
  if (!waypointContainer) return;
  if (Input::GetKeyDown(kRestartKey)) {  // test hook: restart the loop now
    GetWaypointsAI();
    Ismoving = true;
    Setwheelstatus(true);
  }
  Rigidbody* rb = body();
  // A time scale below 1, as in a pause or slow motion, skips driving.
  if (Ismoving && Isgrounded && rb && Time::timeScale() >= 1) Drive(*rb);
}

// Sets drag and torque from the speed, then steers at the target and counts it as reached within
// 15 units.
void MovingAICar::Drive(Rigidbody& rb) {
  const float v = rb.velocity().magnitude();
  if (v >= 30) {
    // From speed 30 the drag rises by 1 each frame until the car is slower. Below that it is a
    // tenth of the speed, 2 at speed 20, unless the ray check is braking.
    rb.setDrag(rb.drag() + 1);
  } else {
    if (!Isslowdown) rb.setDrag(v / 10);
    for (WheelCollider* w : allWheels())
      if (w) w->motorTorque = Speedofvehicle * 500;
  }
  const int n = static_cast<int>(waypoints.size());
  if (n == 0) return;  // an empty loop: push on, steer nowhere
  GameObject* wp = waypoints[static_cast<size_t>(targetIndex())].get();
  if (!wp) return;
  Vector3 p = wp->transform().position();
  // The target is brought to the car's own height so that a raised or sunken waypoint does not
  // lengthen the distance.
  p.y = transform().position().y;
  const Vector3 r = transform().InverseTransformPoint(p);
  const float len = r.magnitude();
  // The sideways share of the direction, from -1 to 1: a target 3 to the right and 4 ahead gives
  // 0.6. The length test avoids dividing by zero on top of the waypoint.
  steerInput_ = len > 1e-5f ? r.x / len : 0.0f;
  for (auto* w : {FrontLeftWheel.get(), FrontRightWheel.get()})
    if (w) w->steerAngle = steeringSharpness * steerInput_;
  if (len < 15) {
    ++reachedWayPointCount;
    if (IsShowLogs) Log("R ", reachedWayPointCount, " C ", currentWaypoint, " L ", n);
    // After a full lap the count returns to 0 and the next lap begins at initWayPoint.
    if (reachedWayPointCount == n) {
      reachedWayPointCount = 0;
      currentWaypoint = initWayPoint;
    }
  }
}

// Works in two parts: short rays decide on braking, then a long ray ahead decides on waiting at a
// signal.
void MovingAICar::CheckRedSignal() {
  Rigidbody* rb = body();
  RaycastHit hit;
  bool decided = false;
  // The rays go centre, left, right, and the first to hit anything within 5 m decides; the rest
  // are not cast.
  for (const Ref<Transform>* o : {&Raycastobj, &RaycastobjLeft, &RaycastobjRight}) {
    if (!*o || !Physics::Raycast((*o)->position(), (*o)->forward(), hit, 5)) continue;
    GameObject* go = hit.gameObject();
    if (go && (go->CompareTag("AI") || go->CompareTag("Player"))) {
      Isslowdown = true;
      // Adds up while the way stays blocked: four checks, about a second, add 60. Drive lowers the
      // drag again once Isslowdown is false.
      if (rb) rb->setDrag(rb->drag() + 15);
    } else {
      Isslowdown = false;
    }
    decided = true;
    break;
  }
  if (!decided) Isslowdown = false;
  if (!Raycastobj) return;
  // One ray answers both questions: is the road clear for 50 m, and who is within 40 m.
  const bool seen = Physics::Raycast(Raycastobj->position(), Raycastobj->forward(), hit, 50);
  // A clear 50 m ends the wait and gives the body back to physics.
  if (!seen && IsRedSignal) {
    IsRedSignal = false;
    if (rb) rb->setIsKinematic(false);
  }
  if (seen && hit.distance <= 40) {
    GameObject* go = hit.gameObject();
    // The car ahead may be hit through one of its child colliders.
    MovingAICar* ahead = go ? go->GetComponentInParent<MovingAICar>() : nullptr;
    if (go && go->CompareTag("AI") && ahead && ahead != this) {
      // The flag is copied from the car ahead, so a wait passes back along the queue car by car,
      // and so does the release.
      IsRedSignal = ahead->IsRedSignal;
      if (rb) rb->setIsKinematic(IsRedSignal);
      if (IsRedSignal) Log(" hitting ai");
    }
  }
}

// Contact only records the name; it takes effect at the next GetWaypointsAI.
void MovingAICar::OnTriggerEnter(Collider& other) { OfferStartWaypoint(other.gameObject()); }

void MovingAICar::OnCollisionEnter(const Collision& c) {
  if (c.gameObject && c.gameObject->CompareTag("Obstacle")) {
    Ismoving = false;
    Setwheelstatus(false);
  }
}

void MovingAICar::Resetcar() {
  // Comes before the body is destroyed, because Setwheelstatus does nothing without one.
  Setwheelstatus(false);
  if (Rigidbody* rb = body()) world().Destroy(*rb);
  Invoke("Resetnow", 0.05);
}

void MovingAICar::Resetnow() {
  // Uses a body that is still there and otherwise adds one, then restores place, drag and mass.
  // Ismoving stays false, so the car waits at its starting place.
  Rigidbody* rb = body();
  if (!rb) rb = &gameObject().AddComponent<Rigidbody>();
  rb->setVelocity({});
  rb->setAngularVelocity({});
  Ismoving = false;
  transform().setLocalPosition(startLocalPos_);
  transform().setLocalEulerAngles(startLocalEuler_);
  rb->setDrag(startDrag_);
  rb->setMass(startMass_);
  Speedofvehicle = 30;
  Setwheelstatus(false);
  PickBodyTexture();
}

void MovingAICar::Reflect(Reflector<MovingAICar>& r) {
  r.Field("vehicleCenterOfMass", &MovingAICar::vehicleCenterOfMass)
      .Field("steeringSharpness", &MovingAICar::steeringSharpness)
      .Field("Speedofvehicle", &MovingAICar::Speedofvehicle)
      .Field("waypointContainer", &MovingAICar::waypointContainer)
      .Field("currentWaypoint", &MovingAICar::currentWaypoint)
      .Field("Istwoway", &MovingAICar::Istwoway)
      .Field("IsRedSignal", &MovingAICar::IsRedSignal)
      .Field("IsShowLogs", &MovingAICar::IsShowLogs)
      .Field("initWayPoint", &MovingAICar::initWayPoint)
      .Field("reachedWayPointCount", &MovingAICar::reachedWayPointCount)
      .Field("Isslowdown", &MovingAICar::Isslowdown)
      .Field("Isgrounded", &MovingAICar::Isgrounded)
      .Field("Ismoving", &MovingAICar::Ismoving)
      .Method("MoveNow", &MovingAICar::MoveNow)
      .Method("GetWaypointsAI", &MovingAICar::GetWaypointsAI)
      .Method("Setwheelstatus", &MovingAICar::Setwheelstatus)
      .Method("CheckRedSignal", &MovingAICar::CheckRedSignal)
      .Method("Resetcar", &MovingAICar::Resetcar)
      .Method("Resetnow", &MovingAICar::Resetnow);
}

KESTREL_REGISTER(MovingAICar)

}  // namespace kestrel
