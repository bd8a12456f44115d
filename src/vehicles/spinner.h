#pragma once
// Turns its object steadily about a local axis on game time: rotor blades, fans. Pausing
// the game stops it.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kestrel {

class Spinner : public Component {
  KESTREL_COMPONENT(Spinner)
 public:
  Vector3 axis = Vector3::up();  // local
  float degreesPerSecond = 900;

  void Update() override;

  static void Reflect(Reflector<Spinner>& r);
};

}  // namespace kestrel
