/*
 * Tests set the plain fields to choose what a vehicle is told, then read the lists and counters to
 * see which calls it made.
 */
#pragma once
// A level controller stand-in for vehicle tests: records what the vehicles ask of it.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "vehicles/level_link.h"

namespace kestrel::test {

class FakeLevel : public Component, public LevelLink {
  KESTREL_COMPONENT(FakeLevel)
 public:
  bool start = true, preLf = false, timer = true;
  float health = 1;
  int bloodFades = 0, crashes = 0;
  std::vector<std::string> texts;
  std::vector<double> failAfter;
  Ref<GameObject> bike;

  bool startGame() const override { return start; }
  void setStartGame(bool on) override { start = on; }
  bool isPreLf() const override { return preLf; }
  bool startTimer() const override { return timer; }
  GameObject* currentPlayerBike() const override { return bike.get(); }
  void ShowExtraText(const std::string& t) override { texts.push_back(t); }
  // Only the delay is recorded; no page is scheduled.
  void ShowLevelFailPageAfter(double s) override { failAfter.push_back(s); }
  // Returns the health left, with no floor at zero: two hits of 0.6 take it from 1 to 0.4 to -0.2.
  float ReduceHealth(float a) override { return health -= a; }
  void BloodFadeIn() override { ++bloodFades; }
  void YouCrashed() override { ++crashes; }
};

}  // namespace kestrel::test
