#pragma once
// The start container the bike waits in. Its door stays shut until the player's gun hits
// it; opening it starts the level.
#include "platform/core/field_registry.h"

namespace kestrel {

class ContainerDoors : public Component {
  KESTREL_COMPONENT(ContainerDoors)
 public:
  // The door whose opening motion OpenDoors plays; it stays shut until then.
  Ref<GameObject> container;
  Ref<GameObject> openText;  // hint: shoot the door
  Ref<GameObject> aimObj;    // aiming marker on the door
  // The roller door rolls up into the drum over the opening: its centre rises `openLift` metres
  // while its height shrinks to `rolledShare` of itself, over `openSeconds`.
  float openLift = 1.7f;
  float rolledShare = 0.1f;
  float openSeconds = 1.2f;

  void OpenDoors();
  // True once the doors have opened in this scene.
  bool opened() const { return opened_; }

  static void Reflect(Reflector<ContainerDoors>& r);

 private:
  bool opened_ = false;
};

}  // namespace kestrel
