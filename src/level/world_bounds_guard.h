#pragma once
// Keeps the player's bike and the targets still to shoot in the world. The levels are walled
// in, but a body that still ends up below the ground or beyond the walls (tunnelled through at
// speed, thrown by a blast) is put back where it last stood safely, at rest (the bike facing
// the middle of the world), instead of falling while the countdown runs out: a target lost
// below the world would leave the level impossible to complete.
#include <vector>

#include "platform/core/field_registry.h"

namespace kestrel {

class WorldBoundsGuard : public Component {
  KESTREL_COMPONENT(WorldBoundsGuard)
 public:
  float floorHeight = -8;    // metres: below this the bike has left the world
  float halfExtent = 400;    // metres from the origin to the world's edge, on x and z
  float safeInterval = 0.5f; // seconds between two records of a safe place

  void FixedUpdate() override;

  // Puts the bike back on its last safe place (or the level's start point).
  void Recover(GameObject& bike);
  void RecoverPlayerBike();
  bool OutOfWorld(Vector3 p) const;
  Vector3 safePosition() const { return safe_; }
  int recoveries() const { return recoveries_; }
  int targetRecoveries() const { return targetRecoveries_; }

  static void Reflect(Reflector<WorldBoundsGuard>& r);

 private:
  Vector3 safe_;
  bool haveSafe_ = false;
  double nextRecord_ = 0;
  int recoveries_ = 0;
  // The targets' last safe places, refreshed every safeInterval.
  struct SafePlace {
    Ref<GameObject> target;
    Vector3 position;
    Quaternion rotation;
  };
  void GuardTargets();
  std::vector<SafePlace> targets_;
  double nextTargetRecord_ = 0;
  int targetRecoveries_ = 0;
};

}  // namespace kestrel
