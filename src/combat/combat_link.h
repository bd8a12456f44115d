#pragma once
// The level as combat sees it, reached only through Combat(). The level side installs it (the
// live `GameManager` with the level's `LevelData` and `HelpManager`), so this folder never
// includes the level's. Every operation copes with a missing controller or level data the way
// a scene opened on its own needs: getters give null or false, steps are skipped.
#include <optional>

#include "platform/core/game_object.h"

namespace kestrel {

class CombatLink {
 public:
  virtual ~CombatLink() = default;

  // A level controller runs.
  virtual bool hasController() const = 0;
  // The play switch is on (the container has been opened).
  virtual bool startGame() const = 0;
  virtual GameObject* currentPlayerBike() const = 0;
  // The HUD's fire button asked for a shot; cleared by the gun when it fires.
  virtual bool shootRequested() const = 0;
  virtual void clearShootRequest() = 0;

  // The player's health bar (its image's fill is the health) and the level's effects.
  virtual GameObject* playerHealthBar() const = 0;
  virtual GameObject* bloodEffect() const = 0;
  virtual GameObject* carBlastEffect() const = 0;
  virtual GameObject* helicopterBlastEffect() const = 0;
  virtual void BloodFadeIn() = 0;
  virtual void YouCrashed() = 0;

  // The level's enemy fire: seconds between bursts and damage per hit (fill amount).
  struct EnemyFire {
    float shootDelay = 0;
    float playerDamageAmount = 0;
  };
  virtual std::optional<EnemyFire> enemyFire() const = 0;

  // The container door has been shot open: play starts, the countdown and the cars run.
  virtual void DoorsOpened() = 0;
  // A counted target is gone: one fewer to destroy, and the counter shows it.
  virtual void CountedTargetRemoved() = 0;
  // After a target is removed: completes the level when none is left in time and alive.
  virtual void CheckLevelComplete() = 0;
  // The player touched the shooting area (the first level then hints at the fire button).
  virtual void ShootAreaTouched() = 0;
  // The gun fired (the first level's fire hint then makes way for the next one).
  virtual void ShotFired(bool doorsOpen) = 0;
};

// The live level as combat sees it, or null when no level side is linked in.
CombatLink* Combat();

using CombatLinkProvider = CombatLink* (*)();
// Installed once by the level side.
void SetCombatLink(CombatLinkProvider provider);

}  // namespace kestrel
