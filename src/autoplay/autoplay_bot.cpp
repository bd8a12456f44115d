#include "autoplay/autoplay_bot.h"

#include <algorithm>
#include <array>
#include <vector>
#include <cmath>
#include "platform/core/log.h"

#include "combat/camera_touch_movement_control.h"
#include "combat/enemy_gun.h"
#include "combat/gun.h"
#include "combat/shootable_box.h"
#include "vehicles/train_controller.h"
#include "combat/touch_region.h"
#include "level/game_manager.h"
#include "level/level_data.h"
#include "platform/input/input_feed.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"

namespace kestrel {

namespace {

// The finger the bot aims with; 0 is the mouse's, so it stays clear of a real mouse.
constexpr int kAimFinger = 7;
// Pixels the finger may wander from where it went down before it is lifted and put back.
constexpr float kMaxDrift = 220;
// Below this many pixels a move keeps the aim's previous speed (the camera control's rule),
// so every move the bot makes is at least this big.
constexpr float kMinMove = 0.02f;
// One frame of finger motion of k degrees per pixel turns the pivot by (0.95 + 0.95^2) k in
// yaw and (0.9 + 0.9^2) k in pitch: the camera control damps and applies the offsets twice.
constexpr float kYawPerFrame = 0.95f + 0.95f * 0.95f;
constexpr float kPitchPerFrame = 0.9f + 0.9f * 0.9f;
// Metres the enemies' guns reach (EnemyGun::shootRange).
constexpr float kSafeRange = 50;

// Shot to no health: it leaves the scene a few seconds later, and until then its body still
// lies, rolls or flies about where a touch costs the bike health.
bool Dead(const ShootableBox& box) { return box.currentHealth <= 0 || box.isDestroy; }

bool OnTrain(const ShootableBox& box) {
  const Transform* deck = box.transform().parent();
  return deck && deck->parent() && deck->parent()->gameObject().GetComponent<TrainController>();
}

bool Shown(const Ref<GameObject>& r) {
  GameObject* go = r.get();
  return go && go->activeInHierarchy();
}

float AwayFromZero(float v) {
  if (std::fabs(v) >= kMinMove) return v;
  return v < 0 ? -kMinMove : kMinMove;
}

// Where a shot at `go` should land: the middle of its collider.
Vector3 AimPointOf(GameObject& go) {
  if (auto* c = go.GetComponent<Collider>()) return go.transform().TransformPoint(c->center());
  return go.transform().position();
}

GameObject* HudChild(World& world, const char* name) {
  GameObject* canvas = world.Find("Canvas");
  Transform* hud = canvas ? canvas->transform().Find("HUD") : nullptr;
  Transform* t = hud ? hud->Find(name) : nullptr;
  return t ? &t->gameObject() : nullptr;
}

}  // namespace

void AutoplayBot::Start() {
  shootButton_ = HudChild(world(), "ShootButton");
  brakeButton_ = HudChild(world(), "BrakeButton");
  reverseButton_ = HudChild(world(), "ReverseButton");
}

ShootableBox* AutoplayBot::NearestTarget(Vector3 from) const {
  // Nearest first, but one in plain view beats a nearer one behind a car or a wall.
  ShootableBox* best = nullptr;
  float bestScore = 0;
  for (ShootableBox* box : Boxes()) {
    if (box->vehiclebehaviour != ShootableBox::VehicleBehaviour::ai || Dead(*box)) continue;
    if (!box->gameObject().activeInHierarchy() || !box->enabled()) continue;
    const Vector3 to = AimPointOf(box->gameObject()) - from;
    const float d = to.magnitude();
    RaycastHit hit;
    const bool seen = d > 0 && Physics::Raycast(from, to / d, hit, d + 5, Physics::DefaultRaycastLayers) &&
                      hit.gameObject() &&
                      (hit.gameObject() == &box->gameObject() || hit.gameObject()->transform().IsChildOf(&box->transform()));
    // The one being shot at keeps the bot's eye unless another is much nearer: turning to
    // each new nearest one wastes every shot aimed so far.
    const bool current = currentTarget.get() == &box->gameObject();
    // Cops riding the train come first: the level fails once the train reaches its end with
    // any of them aboard.
    // Once in sight and in reach, they are shot before anything else. Out of sight, the one
    // being shot at loses less than the others: the bike rides round to see it again.
    const bool reachable = seen && gun_ && d < gun_->weaponRange;
    const float hidden = seen ? 0.0f : (current ? 300.0f : 1000.0f);
    // And one that has the bike within its own gun's reach is shooting at it: that one first.
    const bool firing = seen && gun_ && gun_->weaponRange >= kSafeRange + 8 && d < kSafeRange + 5 && box->GetComponent<EnemyGun>();
    const float score = d + hidden - (current && shootEnabled ? stickiness : 0) - (reachable && OnTrain(*box) ? 400 : 0) -
                        (firing ? 250 : 0);
    if (!best || score < bestScore) {
      best = box;
      bestScore = score;
    }
  }
  return best;
}

bool AutoplayBot::FindAimAnchor() {
  EventSystem& es = EventSystem::Ensure(world());
  // Right of the crosshair first, where no control of the HUD sits.
  static constexpr Vector2 kCandidates[] = {{900, 420}, {640, 470}, {400, 420}, {900, 300}, {640, 300}};
  for (Vector2 p : kCandidates) {
    GameObject* hit = es.RaycastTopmost(p);
    if (hit && hit->GetComponent<TouchRegion>()) {
      anchor_ = p;
      anchorFound_ = true;
      return true;
    }
  }
  anchorFound_ = false;
  return false;
}

void AutoplayBot::Aim(const Camera& cam, Vector3 point, float& yawError, float& pitchError) {
  yawError = pitchError = 0;
  CameraTouchMovementControl* aim = CameraTouchMovementControl::Instance.get();
  if (!aim) return;
  Transform& pivot = aim->transform();
  Transform* parent = pivot.parent();
  // Both directions in the rig's space: the pivot turns within it, and the camera's own tilt
  // (shake, wall clip) is part of what the finger has to correct.
  Vector3 want = point - cam.transform().position();
  Vector3 look = cam.transform().forward();
  if (parent) {
    want = parent->InverseTransformDirection(want);
    look = parent->InverseTransformDirection(look);
  }
  auto yawOf = [](Vector3 d) { return std::atan2(d.x, d.z) * Mathf::Rad2Deg; };
  auto pitchOf = [](Vector3 d) { return -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * Mathf::Rad2Deg; };
  yawError = Mathf::DeltaAngle(yawOf(look), yawOf(want));
  pitchError = Mathf::DeltaAngle(pitchOf(look), pitchOf(want));
  wantYaw_ = yawOf(want);
  wantPitch_ = pitchOf(want);
}

void AutoplayBot::Drag(float yawDeg, float pitchDeg) {
  CameraTouchMovementControl* aim = CameraTouchMovementControl::Instance.get();
  if (!aim || aim->response <= 0) return;
  if (!fingerDown_) {
    if (!FindAimAnchor()) return;
    finger_ = anchor_;
    InputFeed::Touch(kAimFinger, TouchPhase::Began, finger_.x, finger_.y);
    fingerDown_ = true;
    unheldFrames_ = 0;
    return;
  }
  // A finger the aiming control did not take as its aiming finger (it went down before the
  // region saw the press) turns nothing: lift it and put it down again.
  if (aim->rotationFingerId != kAimFinger && ++unheldFrames_ > 2) {
    unheldFrames_ = 0;
    LiftFinger();
    return;
  }
  if (settled_) {
    // The last move was the smallest one, so letting go now leaves no spin behind.
    settled_ = false;
    LiftFinger();
    return;
  }
  const bool settleFirst = Vector2::Distance(finger_, anchor_) > kMaxDrift;
  settled_ = settleFirst;
  const float dx = settleFirst ? kMinMove : AwayFromZero(yawDeg / (kYawPerFrame * aim->response));
  // Pitch goes down as the finger goes up.
  const float dy = settleFirst ? kMinMove : AwayFromZero(-pitchDeg / (kPitchPerFrame * aim->response));
  finger_ = finger_ + Vector2{dx, dy};
  InputFeed::Touch(kAimFinger, TouchPhase::Moved, finger_.x, finger_.y);
}

void AutoplayBot::LiftFinger() {
  if (!fingerDown_) return;
  InputFeed::Touch(kAimFinger, TouchPhase::Ended, finger_.x, finger_.y);
  fingerDown_ = false;
}

void AutoplayBot::PressFire() {
  ++shotsFired;
  if (GameObject* button = shootButton_.get(); button && !usedKeyFallback && UI::Press(*button)) {
    fireHeld_ = true;
    return;
  }
  // No FIRE button to press (hidden, covered or missing): the gun's own key does the same.
  usedKeyFallback = true;
  InputFeed::Key(KeyCode::F, true);
  fireKeyHeld_ = true;
}

void AutoplayBot::ReleaseFire() {
  if (fireHeld_) {
    if (GameObject* button = shootButton_.get()) UI::Release(*button);
    fireHeld_ = false;
  }
  if (fireKeyHeld_) {
    InputFeed::Key(KeyCode::F, false);
    fireKeyHeld_ = false;
  }
}

float AutoplayBot::ClearAhead(const GameObject& bike, Vector3 dir, float range) const {
  const Vector3 from = bike.transform().position() + Vector3{0, 0.7f, 0};
  for (const RaycastHit& hit : Physics::RaycastAll(from, dir, range)) {
    GameObject* go = hit.gameObject();
    if (!go || go->transform().IsChildOf(&bike.transform()) || go->CompareTag("street")) continue;
    return hit.distance;
  }
  return range;
}

bool AutoplayBot::Threat(const GameObject& bike, Vector3 bikeVelocity, float& awayBearing, float* soonestOut,
                         ShootableBox** who) const {
  // A touch costs far more health than a burst of fire, so anything within this many metres
  // of the bike's path in the next seconds is dodged.
  constexpr float kClearance = 5.5f;
  constexpr float kHorizon = 2.5f;
  constexpr float kNear = 9;
  const Vector3 at = bike.transform().position();
  float soonest = kHorizon + 1;
  for (ShootableBox* box : Boxes()) {
    // A helicopter in flight hovers out of reach; shot down, its wreck falls and lies where
    // a touch costs as much as a car.
    if (box->helicoptercontroller && !Dead(*box)) continue;
    GameObject& go = box->gameObject();
    if (!go.activeInHierarchy() || !go.CompareTag("AI")) continue;
    Vector3 p = go.transform().position() - at;
    p.y = 0;
    if (p.sqrMagnitude() > 60 * 60) continue;
    const Rigidbody* body = box->myRbg ? box->myRbg.get() : go.GetComponent<Rigidbody>();
    Vector3 v = (body ? body->velocity() : Vector3{}) - bikeVelocity;
    v.y = 0;
    const float vv = v.sqrMagnitude();
    const float t = vv > 1e-4f ? Mathf::Clamp(-Vector3::Dot(p, v) / vv, 0.0f, kHorizon) : 0.0f;
    const Vector3 closest = p + v * t;
    // A car on its loop turns at corners, which the straight-line guess misses: one already
    // close and closing in counts whatever that guess says.
    const bool closeAndClosing = p.magnitude() < kNear && Vector3::Dot(p, v) < 0;
    if ((closest.magnitude() >= kClearance && !closeAndClosing) || t >= soonest) continue;
    soonest = t;
    if (who) *who = box;
    // Away from where the two would meet; side-on to its path when it comes straight on.
    Vector3 away = closest * -1.0f;
    if (away.magnitude() < 0.5f) {
      const Vector3 side{-v.z, 0, v.x};
      away = side * (Vector3::Dot(side, bike.transform().forward()) >= 0 ? 1.0f : -1.0f);
    }
    awayBearing = std::atan2(away.x, away.z) * Mathf::Rad2Deg;
  }
  if (soonestOut) *soonestOut = soonest;
  return soonest <= kHorizon;
}

void AutoplayBot::Ride(GameObject* target, bool inSight, float range) {
  GameManager* gm = GameManager::_instance.get();
  GameObject* bike = gm ? gm->currentPlayerBike.get() : nullptr;
  if (!gm || !gm->startGame || !bike || !steerEnabled) {
    if (tilting_) InputFeed::ClearTilt();
    tilting_ = false;
    return;
  }
  Vector3 fwd = bike->transform().forward();
  fwd.y = 0;
  fwd = fwd.sqrMagnitude() > 1e-6f ? fwd.normalized() : Vector3{0, 0, 1};
  // With nothing left to chase (the last target going down) the bike still rides on with care:
  // traffic does not stop for a level about to end.
  const Vector3 to = target ? target->transform().position() - bike->transform().position() : fwd * 40.0f;
  if (!target) inSight = false;
  const float heading = std::atan2(fwd.x, fwd.z) * Mathf::Rad2Deg;
  const float bearing = std::atan2(to.x, to.z) * Mathf::Rad2Deg;
  const float flat = std::sqrt(to.x * to.x + to.z * to.z);
  // Within shooting reach the bike circles the target instead of riding into it. A gun that
  // reaches further than the enemies' (EnemyGun::shootRange) lets it circle outside their
  // fire; closer in than its circle it turns away.
  const bool outreach = range >= kSafeRange + 8;
  const float standoff = outreach ? std::min(range - 4, kSafeRange + 8) : std::min(brakeDistance, 0.6f * range);
  float error = Mathf::DeltaAngle(heading, bearing);
  if (inSight && flat < standoff) {
    if (orbitSide_ == 0) orbitSide_ = error > 0 ? -1 : 1;
    const float across = flat < std::max(minDistance, standoff - 10) ? 135.0f : 90.0f;
    error = Mathf::DeltaAngle(heading, bearing + across * static_cast<float>(orbitSide_));
  } else if (flat > standoff + 8) {
    orbitSide_ = 0;
  }
  auto* body = bike->GetComponent<Rigidbody>();
  const float speed = body ? body->velocity().magnitude() : 0;
  const Vector3 at = bike->transform().position();

  // A gun that outreaches the enemies' keeps the bike outside the reach of every gun on the
  // ground, not just the one aimed at. Told not to shoot, it has no reason to come near them.
  // A shorter gun has to go in among them.
  // One that cannot see the bike cannot hit it either, so it weighs less: a wall between them
  // is cover, and the bike may come closer behind it. A shot one keeps firing until it leaves.
  struct Shooter {
    Vector3 at;
    float weight;
  };
  std::vector<Shooter> shooters;
  if (outreach || !shootEnabled) {
    for (ShootableBox* box : Boxes()) {
      if (box->isDestroy || !box->gameObject().activeInHierarchy() || !box->GetComponent<EnemyGun>()) continue;
      Vector3 p = box->transform().position();
      const bool sees = InSight(p + Vector3{0, 1.5f, 0}, *bike, bike->transform().position() + Vector3{0, 0.8f, 0});
      p.y = 0;
      shooters.push_back({p, sees ? 1.0f : 0.3f});
    }
  }
  // Where the bike is headed decides where it is in two seconds: every heading round the
  // clock is weighed by how far it strays from the wanted one, how soon a wall, car or
  // soldier stands in it, and how deep it takes the bike into enemy reach.
  const float look = 10 + 1.6f * speed;
  constexpr int kHeadings = 24;
  constexpr float kStep = 360.0f / kHeadings;
  std::array<float, kHeadings> clear{};
  for (int k = 0; k < kHeadings; ++k) {
    const float r = (heading + static_cast<float>(k) * kStep) * Mathf::Deg2Rad;
    clear[static_cast<size_t>(k)] = ClearAhead(*bike, Vector3{std::sin(r), 0, std::cos(r)}, look);
  }
  const float ahead = clear[0];
  const float reach = outreach ? std::min(kSafeRange + 6, range - 2) : kSafeRange;
  auto danger = [&](float deg) {
    const float r = (heading + deg) * Mathf::Deg2Rad;
    const Vector3 soon = Vector3{at.x, 0, at.z} + Vector3{std::sin(r), 0, std::cos(r)} * std::clamp(2 * speed, 6.0f, 16.0f);
    float sum = 0;
    for (const Shooter& s : shooters) {
      const float depth = std::max(0.0f, reach - Vector3::Distance(soon, s.at)) / reach;
      sum += s.weight * (depth + 4 * depth * depth);
    }
    return sum;
  };
  // The less health is left, the less enemy fire the bike rides into to get its shot.
  const Image* healthBar = gm->playerHealth ? gm->playerHealth->GetComponent<Image>() : nullptr;
  const float health = healthBar ? healthBar->fillAmount : 1.0f;
  const float caution = 0.6f + 3 * (1 - health);
  const float wanted = error;
  float bestCost = 0;
  for (int k = 0; k < kHeadings; ++k) {
    const float deg = Mathf::DeltaAngle(0, static_cast<float>(k) * kStep);
    // A gap is only as wide as its narrower neighbour lets it be.
    const float free = std::min({clear[static_cast<size_t>(k)], clear[static_cast<size_t>((k + 1) % kHeadings)],
                                 clear[static_cast<size_t>((k + kHeadings - 1) % kHeadings)]});
    const float cost = std::fabs(Mathf::DeltaAngle(deg, wanted)) / 180 + 0.15f * std::fabs(deg) / 180 +
                       2.5f * (1 - free / look) + caution * danger(deg);
    if (k == 0 || cost < bestCost) {
      bestCost = cost;
      error = deg;
    }
  }
  const bool blocked = ahead < 4 + 0.9f * speed;
  float awayBearing = 0;
  const bool threatened = body && Threat(*bike, body->velocity(), awayBearing);
  // Riding on clears its path; stopping leaves the bike in it.
  if (threatened) error = Mathf::DeltaAngle(heading, awayBearing);
  // Wedged against a wall or a car for a second: back off for a moment, as a player would,
  // with the bars turned the other way so the nose swings towards where it wants to go.
  const bool backingOff = Time::time() < reverseUntil_;
  if (!backingOff && speed < 1 && ahead < 3) {
    if (stuckSince_ < 0) stuckSince_ = Time::time();
    if (Time::time() - stuckSince_ > 1) {
      reverseUntil_ = Time::time() + 1.5;
      stuckSince_ = -1;
    }
  } else if (!backingOff) {
    stuckSince_ = -1;
  }
  // Leaning the phone right (x > 0) steers right; upright is (0, -1, 0).
  const float lean = Mathf::Clamp((backingOff ? -error : error) * steerGain, -0.95f, 0.95f);
  InputFeed::Tilt({lean, -std::sqrt(1 - lean * lean), 0});
  tilting_ = true;

  ride_ = RideState{speed, ahead, look, error, flat, threatened};
  const float forwardSpeed = body ? Vector3::Dot(body->velocity(), fwd) : 0;
  // Backing off is BACK held down; the brake stays off meanwhile.
  const bool reversing = Time::time() < reverseUntil_ && forwardSpeed > -maxSpeed;
  if (GameObject* back = reverseButton_.get(); back && reversing != reversing_) {
    if (reversing) {
      if (braking_) {
        if (GameObject* brake = brakeButton_.get()) UI::Release(*brake);
        braking_ = false;
      }
      reversing_ = UI::Press(*back);
    } else {
      UI::Release(*back);
      reversing_ = false;
    }
  }
  if (reversing_) return;
  // The brake puts the bike in reverse, which slows it while it is faster than a crawl and
  // lets go by itself below that; so it is held from too fast down to a slow ride.
  GameObject* brake = brakeButton_.get();
  if (!brake) return;
  const bool tooFast = !threatened && (forwardSpeed > maxSpeed || (blocked && forwardSpeed > 5.5f));
  // A press or a release stands for a moment, as a thumb's would: flipping the gear between
  // reverse and drive every frame shakes the bike loose.
  if (Time::time() < nextBrakeAt_) return;
  if (!braking_ && tooFast) {
    braking_ = UI::Press(*brake);
    nextBrakeAt_ = Time::time() + 0.3;
  } else if (braking_ && forwardSpeed < 5.5f) {
    UI::Release(*brake);
    braking_ = false;
    nextBrakeAt_ = Time::time() + 0.2;
  }
}

bool AutoplayBot::InSight(Vector3 from, const GameObject& target, Vector3 point) const {
  const Vector3 to = point - from;
  const float d = to.magnitude();
  RaycastHit hit;
  if (d <= 0 || !Physics::Raycast(from, to / d, hit, d + 5, Physics::DefaultRaycastLayers)) return false;
  GameObject* go = hit.gameObject();
  return go && (go == &target || go->transform().IsChildOf(&target.transform()));
}

bool AutoplayBot::RayHits(const Camera& cam, const GameObject& target, float range) const {
  const Ray ray = cam.ViewportPointToRay(Vector3{0.5f, 0.5f, 0});
  RaycastHit hit;
  const int mask = gun_ ? gun_->igray : Physics::DefaultRaycastLayers;
  if (!Physics::Raycast(ray.origin, cam.transform().forward(), hit, range, mask)) return false;
  GameObject* go = hit.gameObject();
  return go && (go == &target || go->transform().IsChildOf(&target.transform()));
}

void AutoplayBot::LetGoOfAll() {
  ReleaseFire();
  LiftFinger();
  if (braking_)
    if (GameObject* brake = brakeButton_.get()) UI::Release(*brake);
  braking_ = false;
  if (reversing_)
    if (GameObject* back = reverseButton_.get()) UI::Release(*back);
  reversing_ = false;
  if (tilting_) InputFeed::ClearTilt();
  tilting_ = false;
}

const std::vector<ShootableBox*>& AutoplayBot::Boxes() const {
  // Looked up once a frame, and searched afresh only when the scene has changed since: the
  // search is the bot's dearest step, and nothing is destroyed between its uses within one
  // frame (destroys are deferred to its end).
  if (boxesFrame_ != Time::frameCount()) {
    if (boxesFrame_ < 0 || boxesStructure_ != world().structureVersion()) {
      boxes_ = world().FindObjectsOfType<ShootableBox>();
      boxesStructure_ = world().structureVersion();
    }
    boxesFrame_ = Time::frameCount();
  }
  return boxes_;
}

void AutoplayBot::LateUpdate() {
  GameManager* gm = GameManager::_instance.get();
  LevelData* level = LevelData::_instance.get();
  Camera* cam = Camera::main();
  // A press is held for one frame: the game saw it in this frame's update.
  ReleaseFire();
  if (!gm || !level || !cam || gm->isPreLf || Shown(gm->levelComplete) || Shown(gm->levelFail) ||
      Shown(gm->preLevelFail) || Shown(gm->PausePage)) {
    LetGoOfAll();
    return;
  }
  if (!gun_ || !gun_->gameObject().activeInHierarchy())
    gun_ = gm->currentGun ? gm->currentGun->GetComponent<Gun>() : nullptr;
  Gun* gun = gun_.get();
  if (!gun) return;

  GameObject* target = nullptr;
  Vector3 point;
  if (!gun->doorsOpen) {
    GameObject* container = level->startContainer.get();
    Transform* marker = container ? container->transform().Find("Door/AimMarker") : nullptr;
    Transform* door = container ? container->transform().Find("Door") : nullptr;
    if (door) {
      target = &door->gameObject();
      point = marker ? marker->position() : door->position();
    }
  } else {
    if (doorsOpenedAt < 0) doorsOpenedAt = Time::time();
    if (ShootableBox* box = NearestTarget(cam->transform().position())) {
      target = &box->gameObject();
      point = AimPointOf(*target);
    }
  }
  currentTarget = target;
  if (!target) {
    LiftFinger();
    Ride(nullptr, false, 0);
    return;
  }
  GameObject* objective = target;
  const Vector3 objectivePoint = point;
  // Something about to run into the bike that a few shots can stop (a car that has it pinned,
  // a soldier in its way) is shot first: riding away does not always get clear of it.
  if (gun->doorsOpen && shootEnabled) {
    GameObject* bike = gm->currentPlayerBike.get();
    const Rigidbody* body = bike ? bike->GetComponent<Rigidbody>() : nullptr;
    float away = 0, soon = 0;
    ShootableBox* who = nullptr;
    if (body && Threat(*bike, body->velocity(), away, &soon, &who) && who && soon < 1.5f && !Dead(*who) &&
        InSight(cam->transform().position(), who->gameObject(), AimPointOf(who->gameObject()))) {
      target = &who->gameObject();
      point = AimPointOf(*target);
    }
  }

  float yawError = 0, pitchError = 0;
  const float lastYaw = wantYaw_, lastPitch = wantPitch_;
  Aim(*cam, point, yawError, pitchError);
  // Lead: a target that moves across the view (a cop on the train, a car on its loop, or
  // anything while the bike turns) is followed at the rate it moved last, and the error
  // closes on top of that instead of trailing behind it.
  if (target == leadTarget_.get()) {
    leadYaw_ = 0.6f * leadYaw_ + 0.4f * Mathf::DeltaAngle(lastYaw, wantYaw_);
    leadPitch_ = 0.6f * leadPitch_ + 0.4f * Mathf::DeltaAngle(lastPitch, wantPitch_);
  } else {
    leadYaw_ = leadPitch_ = 0;
    leadTarget_ = target;
  }
  const float yawStep = Mathf::Clamp(yawError * aimGain + leadYaw_, -maxTurnPerFrame, maxTurnPerFrame);
  const float pitchStep = Mathf::Clamp(pitchError * aimGain + leadPitch_, -maxTurnPerFrame, maxTurnPerFrame);
  Drag(yawStep, pitchStep);
  Ride(gun->doorsOpen ? objective : nullptr, InSight(cam->transform().position(), *objective, objectivePoint),
       gun->weaponRange);

  if (trace && Time::frameCount() % 30 == 0) Trace(*cam, *target, yawError, pitchError);
  const bool aimed = std::fabs(yawError) < fireToleranceDeg * 4 && std::fabs(pitchError) < fireToleranceDeg * 4;
  if ((shootEnabled || !gun->doorsOpen) && aimed && Time::time() >= nextShotAt_ && RayHits(*cam, *target, gun->weaponRange)) {
    PressFire();
    // A player taps no faster than the gun's rate, and each tap takes two frames.
    nextShotAt_ = Time::time() + std::max(static_cast<double>(gun->fireRate), 2.5 * Time::deltaTime());
  }
}

void AutoplayBot::Trace(const Camera& cam, const GameObject& target, float yawError, float pitchError) const {
  GameManager* gm = GameManager::_instance.get();
  GameObject* bike = gm ? gm->currentPlayerBike.get() : nullptr;
  const Image* hp = gm && gm->playerHealth ? gm->playerHealth->GetComponent<Image>() : nullptr;
  const Vector3 at = bike ? bike->transform().position() : Vector3{};
  const Vector3 tp = target.transform().position();
  RaycastHit hit;
  const Ray ray = cam.ViewportPointToRay(Vector3{0.5f, 0.5f, 0});
  const bool onSomething = Physics::Raycast(ray.origin, cam.transform().forward(), hit, 500,
                                            gun_ ? gun_->igray : Physics::DefaultRaycastLayers);
  Log("autoplay t=", Time::time(), " target=", target.name(), " at=", tp.x, ",", tp.y, ",", tp.z, " aim=", yawError,
      ",", pitchError, " crosshair=", onSomething && hit.gameObject() ? hit.gameObject()->name() : std::string("-"),
      " bike=", at.x, ",", at.z, " v=", ride_.speed, " ahead=", ride_.ahead, "/", ride_.look, " steer=", ride_.error,
      " dist=", ride_.flat, " brake=", braking_, " dodge=", ride_.dodging, " health=", hp ? hp->fillAmount : -1.0f,
      " shots=", shotsFired);
}

void AutoplayBot::OnDisable() { LetGoOfAll(); }

void AutoplayBot::Reflect(Reflector<AutoplayBot>& r) {
  r.Field("shootEnabled", &AutoplayBot::shootEnabled)
      .Field("steerEnabled", &AutoplayBot::steerEnabled)
      .Field("trace", &AutoplayBot::trace)
      .Field("aimGain", &AutoplayBot::aimGain)
      .Field("maxTurnPerFrame", &AutoplayBot::maxTurnPerFrame)
      .Field("fireToleranceDeg", &AutoplayBot::fireToleranceDeg)
      .Field("steerGain", &AutoplayBot::steerGain)
      .Field("brakeDistance", &AutoplayBot::brakeDistance)
      .Field("minDistance", &AutoplayBot::minDistance)
      .Field("stickiness", &AutoplayBot::stickiness)
      .ReadOnly("usedKeyFallback", &AutoplayBot::usedKeyFallback)
      .ReadOnly("shotsFired", &AutoplayBot::shotsFired)
      .ReadOnly("doorsOpenedAt", &AutoplayBot::doorsOpenedAt)
      .ReadOnly("currentTarget", &AutoplayBot::currentTarget);
}

KESTREL_REGISTER(AutoplayBot)

}  // namespace kestrel
