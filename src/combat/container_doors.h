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
  // How far the roller door rises and how long it takes (metres, seconds).
  float openLift = 3.2f;
  float openSeconds = 1.2f;

  void OpenDoors();
  // True once the doors have opened in this scene.
  bool opened() const { return opened_; }

  static void Reflect(Reflector<ContainerDoors>& r);

 private:
  bool opened_ = false;
};

}  // namespace kestrel
