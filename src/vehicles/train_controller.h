#pragma once
// Pushes the train along its own backward axis once the level has started; reaching a
// "TrainTrigger" with police still on board fails the level ("Cops Escaped.").
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace kestrel {

class TrainController : public Component {
  KESTREL_COMPONENT(TrainController)
 public:
  float trainSpeed = 50;  // metres per second
  bool moveTrain = false;  // set by the level objective when targets are released
  // The police riding the train; the target component removes the first entry per cop shot.
  std::vector<Ref<GameObject>> copsOnTrain;
  bool trainIsEmpty = false;  // lags copsOnTrain by up to 1 s

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void Update() override;
  void CheckCopsOnTrainIsActive();
  void MoveTrain();
  // The train touched `other`; trigger contacts call this.
  void ReachedTrigger(GameObject& other);

  static void Reflect(Reflector<TrainController>& r);
};

}  // namespace kestrel
