#pragma once
// Marks a target as a soldier: a ShootableBox on the same object is flung when it falls.
#include "platform/core/field_registry.h"

namespace kestrel {

class Soldier : public Component {
  KESTREL_COMPONENT(Soldier)
 public:
  static void Reflect(Reflector<Soldier>&) {}
};

}  // namespace kestrel
