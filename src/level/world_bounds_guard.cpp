#include "level/world_bounds_guard.h"

#include <algorithm>
#include <cmath>

#include "combat/shootable_box.h"
#include "level/game_manager.h"
#include "level/level_data.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "vehicles/bike_model.h"

namespace kestrel {

namespace {

// Both wheels on the ground: a place the bike can be put back on.
bool OnItsWheels(GameObject& bike) {
  BikeModel* model = bike.GetComponent<BikeModel>();
  if (!model || model->crash) return false;
  for (int i = 0; i < 2; ++i) {
    WheelCollider* w = model->wheelCollider(i);
    if (!w || !w->isGrounded()) return false;
  }
  return true;
}

}  // namespace

bool WorldBoundsGuard::OutOfWorld(Vector3 p) const {
  return !(p.y >= floorHeight) || std::fabs(p.x) > halfExtent || std::fabs(p.z) > halfExtent;
}

void WorldBoundsGuard::GuardTargets() {
  for (ShootableBox* box : world().FindObjectsOfType<ShootableBox>()) {
    // A shot-down target leaves by itself; a kinematic one (frozen, riding the train) and a
    // helicopter in flight are placed by their owners.
    if (box->currentHealth <= 0 || box->isDestroy || box->helicoptercontroller) continue;
    Rigidbody* body = box->GetComponent<Rigidbody>();
    if (!body || body->isKinematic()) continue;
    GameObject& go = box->gameObject();
    auto it = std::find_if(targets_.begin(), targets_.end(), [&go](const SafePlace& s) { return s.target.get() == &go; });
    const Vector3 p = go.transform().position();
    if (OutOfWorld(p)) {
      if (it == targets_.end()) continue;  // never seen safe: nowhere to put it
      go.transform().SetPositionAndRotation(it->position + Vector3{0, 0.5f, 0}, it->rotation);
      body->setVelocity({});
      body->setAngularVelocity({});
      ++targetRecoveries_;
      LogWarning("Target ", go.name(), " left the world; put back");
      continue;
    }
    if (p.y < -1 || std::fabs(p.x) > halfExtent - 10 || std::fabs(p.z) > halfExtent - 10) continue;
    if (it == targets_.end()) {
      targets_.push_back({Ref<GameObject>(&go), p, go.transform().rotation()});
    } else {
      it->position = p;
      it->rotation = go.transform().rotation();
    }
  }
}

void WorldBoundsGuard::FixedUpdate() {
  // The targets twice a second: a search of the scene is not for every step.
  if (Time::time() >= nextTargetRecord_) {
    nextTargetRecord_ = Time::time() + safeInterval;
    GuardTargets();
  }
  GameManager* gm = GameManager::_instance.get();
  GameObject* bike = gm ? gm->currentPlayerBike.get() : nullptr;
  if (!bike || !bike->activeInHierarchy()) return;
  const Vector3 p = bike->transform().position();
  if (OutOfWorld(p)) {
    Recover(*bike);
    return;
  }
  // Well inside the walls, on both wheels: remember the place.
  const bool inside = std::fabs(p.x) < halfExtent - 10 && std::fabs(p.z) < halfExtent - 10 && p.y > -1;
  if (inside && Time::time() >= nextRecord_ && OnItsWheels(*bike)) {
    safe_ = p;
    haveSafe_ = true;
    nextRecord_ = Time::time() + safeInterval;
  }
}

void WorldBoundsGuard::Recover(GameObject& bike) {
  Vector3 place = safe_;
  if (!haveSafe_) {
    LevelData* level = LevelData::_instance.get();
    GameObject* start = level ? level->startPoint.get() : nullptr;
    place = start ? start->transform().position() : Vector3{0, 0.6f, 0};
  }
  place.y += 0.5f;  // drops back onto its wheels
  // Facing the middle of the world, so riding on leads away from the edge.
  const float yaw = std::atan2(-place.x, -place.z) * Mathf::Rad2Deg;
  bike.transform().SetPositionAndRotation(place, Quaternion::Euler(0, yaw, 0));
  if (auto* body = bike.GetComponent<Rigidbody>()) {
    body->setVelocity({});
    body->setAngularVelocity({});
  }
  ++recoveries_;
  LogWarning("The bike left the world; put back at ", place.x, ", ", place.y, ", ", place.z);
  if (GameManager* gm = GameManager::_instance.get())
    if (VehicleFollowCamera* rig = gm->followCam.get()) rig->SetTarget(&bike);
}

void WorldBoundsGuard::RecoverPlayerBike() {
  if (GameManager* gm = GameManager::_instance.get())
    if (GameObject* bike = gm->currentPlayerBike.get()) Recover(*bike);
}

void WorldBoundsGuard::Reflect(Reflector<WorldBoundsGuard>& r) {
  r.Field("floorHeight", &WorldBoundsGuard::floorHeight)
      .Field("halfExtent", &WorldBoundsGuard::halfExtent)
      .Field("safeInterval", &WorldBoundsGuard::safeInterval)
      .Property("recoveries", &WorldBoundsGuard::recoveries)
      .Property("targetRecoveries", &WorldBoundsGuard::targetRecoveries)
      .Method("RecoverPlayerBike", &WorldBoundsGuard::RecoverPlayerBike);
}

KESTREL_REGISTER(WorldBoundsGuard)

}  // namespace kestrel
