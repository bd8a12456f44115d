#pragma once
// On a blast effect object: each time the object is switched on (a target's death moves it
// there and restarts it; so does the player's crash) the level's shared effects blow up at its
// place. The particles belong to the shared pools, so a second blast never cuts the first short.
#include "platform/core/field_registry.h"

namespace kestrel {

class Explosion : public Component {
  KESTREL_COMPONENT(Explosion)
 public:
  void OnEnable() override;
  static void Reflect(Reflector<Explosion>&) {}
};

}  // namespace kestrel
