#pragma once
// A traffic or police car circling a closed loop of waypoints on four driven wheels: speed
// capped through the body's drag, slowing while something is right ahead, queueing behind a
// stopped car, and stopping for good on an obstacle.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/input/input.h"

namespace kestrel {

class AudioSource;
class Material;
class WheelCollider;
class Rigidbody;

class MovingAICar : public Component {
  KESTREL_COMPONENT(MovingAICar)
 public:
  Ref<WheelCollider> FrontLeftWheel, FrontRightWheel, RearLeftWheel, RearRightWheel;
  float vehicleCenterOfMass = 0;  // local height of the centre of mass
  float steeringSharpness = 12;   // degrees at full steering input
  float Speedofvehicle = 20;      // motor torque per wheel = this x 500
  Ref<GameObject> waypointContainer;
  std::vector<Ref<GameObject>> waypoints;
  int currentWaypoint = 0;
  bool Istwoway = false;
  Ref<GameObject> CarBody;
  std::vector<std::shared_ptr<Material>> CarBodyMaterial;  // texture sources for CarBody
  AudioClipPtr Vehiclesound, Sirensoundclip;  // engine loop and siren loop
  Ref<AudioSource> Thisaudio, Siresound;      // their sources; either may be absent
  bool IsRedSignal = false;  // stopped and frozen (kinematic)
  Ref<Transform> Raycastobj, RaycastobjLeft, RaycastobjRight;
  bool IsShowLogs = false;
  int initWayPoint = 0;
  int reachedWayPointCount = 0;
  bool Isslowdown = false;
  bool Isgrounded = false;
  bool Ismoving = false;

  // Layers the cars' bodies and wheels live on.
  static constexpr int kCarLayer = 8, kOtherCarLayer = 13, kWheelLayer = 14;
  static constexpr float kWheelRadius = 0.75f;  // metres
  // The developer's key that restarts every car's loop; no control of the player's uses it.
  static constexpr KeyCode kRestartKey = KeyCode::F9;

  void Start() override;
  void LateUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(const Collision& c) override;

  void MoveNow();
  void GetWaypointsAI();
  void Setwheelstatus(bool on);
  void CheckRedSignal();
  void Resetcar();
  void Resetnow();
  // Takes a waypoint seen or touched first as the loop's start.
  void OfferStartWaypoint(GameObject& waypoint);
  // Index of the waypoint being driven to.
  int targetIndex() const;
  float steeringInput() const { return steerInput_; }

  static void Reflect(Reflector<MovingAICar>& r);

 private:
  Rigidbody* body() const;
  // The four wheels, null where one is missing (no allocation: called every step).
  std::array<WheelCollider*, 4> allWheels() const;
  void Drive(Rigidbody& rb);
  void PickBodyTexture();

  float startDrag_ = 0, startMass_ = 1;
  Vector3 startLocalPos_, startLocalEuler_;
  std::string startWaypointName_;
  bool startTaken_ = false;
  float steerInput_ = 0;
};

}  // namespace kestrel
