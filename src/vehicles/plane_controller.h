#pragma once
// A plane that flies its Bezier path once, when the player's bike rides into this trigger.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace kestrel {

class PlaneController : public Component {
  KESTREL_COMPONENT(PlaneController)
 public:
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  // Something entered the trigger; trigger contacts call this.
  void Entered(GameObject& other);
  GameObject* plane() const { return plane_.get(); }

 private:
  Ref<GameObject> plane_;  // child named "AiCar"
};

}  // namespace kestrel
