#pragma once
// The player's hands for one level of the game scene. Every frame it looks at the scene as a
// player would see it and answers with the inputs a player has: a finger dragged on the
// aiming area (the camera pivot turns with it), presses of the FIRE button, the tilt that
// steers the bike and the brake button. First it shoots the container door, then the nearest
// counted target, until none is left. It reads the game's state only to decide; it never
// writes it.
#include <cstdint>
#include <vector>

#include "platform/core/field_registry.h"

namespace kestrel {

class Camera;
class Gun;
class ShootableBox;

class AutoplayBot : public Component {
  KESTREL_COMPONENT(AutoplayBot)
 public:
  bool shootEnabled = true;     // false: opens the door, then aims and rides but never fires
  bool steerEnabled = true;     // false: a player who only aims and shoots (no tilt, brake or back)
  bool trace = false;           // logs target, aim, riding and health twice a second
  float aimGain = 0.35f;        // share of the aiming error turned away per frame
  float maxTurnPerFrame = 6;    // degrees: the fastest the finger turns the view in one frame
  float fireToleranceDeg = 1.5f;  // aim error under which a shot is taken without a ray check
  float steerGain = 1.0f / 40;  // tilt per degree of heading error
  float brakeDistance = 30;     // metres: in sight, within this and the gun's reach it circles
  float minDistance = 12;       // metres: closer than this it turns away from the target
  float maxSpeed = 8;           // metres per second: faster than this it brakes
  float stickiness = 150;       // metres nearer another target must be to take the eye off this one
  bool usedKeyFallback = false; // the FIRE button could not be pressed; the F key was used
  int shotsFired = 0;
  double doorsOpenedAt = -1;    // game time the door opened, -1 before
  Ref<GameObject> currentTarget;

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

  // The nearest counted target that is still in play (the current one counts as nearer by
  // `stickiness`), or null.
  ShootableBox* NearestTarget(Vector3 from) const;

  static void Reflect(Reflector<AutoplayBot>& r);

 private:
  // Screen point a drag may start from: on the aiming area and not under a button.
  bool FindAimAnchor();
  void Aim(const Camera& cam, Vector3 point, float& yawError, float& pitchError);
  void Drag(float yawDeg, float pitchDeg);
  void LiftFinger();
  void PressFire();
  void ReleaseFire();
  // Steers towards `target` around what is ahead and brakes to keep its distance.
  void Ride(GameObject* target, bool inSight, float range);
  // The enemy-side body (car or soldier) soonest on course to touch the bike within a few
  // seconds; sets the bearing that takes the bike out of its way. False when none is.
  // `soonest` gets the seconds until it is nearest, `who` the body itself.
  bool Threat(const GameObject& bike, Vector3 bikeVelocity, float& awayBearing, float* soonest = nullptr,
              ShootableBox** who = nullptr) const;
  // Metres free along `dir` from the bike, up to `range`.
  float ClearAhead(const GameObject& bike, Vector3 dir, float range) const;
  void LetGoOfAll();
  // The scene's shootable boxes (active ones), searched once per frame.
  const std::vector<ShootableBox*>& Boxes() const;
  // Nothing stands between `from` and the target's `point`.
  bool InSight(Vector3 from, const GameObject& target, Vector3 point) const;
  bool RayHits(const Camera& cam, const GameObject& target, float range) const;
  void Trace(const Camera& cam, const GameObject& target, float yawError, float pitchError) const;

  // What the last ride decision saw, for the trace.
  struct RideState {
    float speed = 0, ahead = 0, look = 0, error = 0, flat = 0;
    bool dodging = false;
  };
  RideState ride_;

  Vector2 anchor_;
  bool anchorFound_ = false;
  bool fingerDown_ = false;
  Vector2 finger_;
  bool fireHeld_ = false;
  bool fireKeyHeld_ = false;
  double nextShotAt_ = 0;
  bool braking_ = false;
  bool reversing_ = false;  // holding BACK
  bool tilting_ = false;
  int unheldFrames_ = 0;
  bool settled_ = false;      // the finger made its smallest move and goes up next frame
  int orbitSide_ = 0;         // which way round the target the bike circles; 0 not circling
  double nextBrakeAt_ = 0;
  double stuckSince_ = -1;    // game time the bike stopped against something, -1 when moving
  double reverseUntil_ = 0;   // the brake is held to back away until then
  float wantYaw_ = 0, wantPitch_ = 0;  // last frame's direction to the aim point, in the rig
  float leadYaw_ = 0, leadPitch_ = 0;  // degrees per frame that direction is turning
  Ref<GameObject> leadTarget_;
  Ref<Gun> gun_;
  Ref<GameObject> shootButton_;
  Ref<GameObject> brakeButton_;
  Ref<GameObject> reverseButton_;
  mutable std::vector<ShootableBox*> boxes_;
  mutable int64_t boxesFrame_ = -1;
  mutable uint64_t boxesStructure_ = 0;
};

}  // namespace kestrel
