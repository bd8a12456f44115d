#pragma once
// Keeps the scene's sun at a fixed angle to the camera that draws, so the model on show is
// always lit from the front, above and to one side however the camera orbits or which
// display it looks at.
#include "platform/core/field_registry.h"

namespace kestrel {

class KeyLight : public Component {
  KESTREL_COMPONENT(KeyLight)
 public:
  // The light's turn from the camera's view: degrees down (x) and to the right (y).
  Vector3 fromCamera{38, 40, 0};

  void LateUpdate() override;

  static void Reflect(Reflector<KeyLight>& r);
};

}  // namespace kestrel
