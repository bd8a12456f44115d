#pragma once
// One level's objective and rules, on its level object: the start point, the counted
// targets, the countdown with time-up, the enemy fire strength, the late police cars and
// the release of the frozen world when the start container opens.
#include <string>
#include <vector>

#include "platform/core/field_registry.h"

namespace kestrel {

class LevelData : public Component {
  KESTREL_COMPONENT(LevelData)
 public:
  // The current level's objective; set when the level object is activated.
  static inline Ref<LevelData> _instance;

  Ref<GameObject> startPoint;
  int noOfTargets = 0;            // counted targets still to destroy
  float playerDamageAmount = 0;   // enemy guns take 1/10000 of it per frame of hit
  float aiShootDelay = 3;         // seconds between two enemy bursts
  float timeToReach = 0;          // seconds left on the countdown
  std::string levelTaskDescription;
  std::vector<Ref<GameObject>> alltargets;  // objects of the counted targets found at level start
  std::vector<Ref<GameObject>> targets;     // objects of every shootable target found at level start
  bool enableAfterFewSecondsObjs = false;
  std::vector<Ref<GameObject>> toBeEnabledList;  // late police cars, in the order they join
  float firstCarEnableTime = 30;  // seconds before the late cars start to join
  int noOfTargetsWhenLevelStart = 0;
  Ref<GameObject> startContainer;
  bool startTimer = false;
  bool timeUp = false;

  void Awake() override;
  void Start() override;

  void StartCountDown();
  void EnableAiCarMovement();
  void CheckEnablePoliceCarList();
  void DisableContainer();

  static void Reflect(Reflector<LevelData>& r);

 private:
  Routine CountDown();
  Routine ReleaseLateCars();
};

}  // namespace kestrel
