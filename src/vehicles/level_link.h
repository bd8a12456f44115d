#pragma once
// The level controller as the vehicles see it, reached only through Level(). The level side
// installs the default (the live `GameManager`, with `LevelData` for the countdown), so this
// folder never includes the level's; a component implementing this interface may register
// itself instead, so vehicle tests can ride without a whole level. Null when no level runs:
// callers then skip the step.
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace kestrel {

class LevelLink {
 public:
  virtual ~LevelLink() = default;
  virtual bool startGame() const = 0;
  virtual void setStartGame(bool on) = 0;
  // The level is in its pre-fail pause (continue offer showing).
  virtual bool isPreLf() const = 0;
  // The level objective's countdown runs.
  virtual bool startTimer() const = 0;
  virtual GameObject* currentPlayerBike() const = 0;
  // Shows the extra-message strip with this text.
  virtual void ShowExtraText(const std::string& text) = 0;
  // Schedules the level-fail page after `seconds` of game time.
  virtual void ShowLevelFailPageAfter(double seconds) = 0;
  // Lowers the health bar's fill by `amount`; returns the fill afterwards.
  virtual float ReduceHealth(float amount) = 0;
  virtual void BloodFadeIn() = 0;
  virtual void YouCrashed() = 0;
};

// Registers the live level controller (a component that implements LevelLink).
void SetLevelLink(Component& levelController);
// The live level controller, or null.
LevelLink* Level();

// Installed once by the level side: returns the running level's controller, or null.
using LevelLinkProvider = LevelLink* (*)();
void SetDefaultLevelLink(LevelLinkProvider provider);

}  // namespace kestrel
