#pragma once
// On the very first start, switches full screen off and, one second later, on, and remembers
// it ("EnableFullScreen" = 1); later starts leave the screen as the player has it.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class FullScreenController : public Component {
  KESTREL_COMPONENT(FullScreenController)
 public:
  void Awake() override;
  void EnableFullScreen();

  static void Reflect(Reflector<FullScreenController>& r);
};

}  // namespace kestrel
