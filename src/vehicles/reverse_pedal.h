#pragma once
// The reverse pedal of the on-screen controls, on its button: while the button is held the
// bike's crawl throttle is kept off and its backward throttle on, so the bike backs away (out
// of a wall it has nosed into, say); let go, the crawl forward comes back by itself.
#include "platform/core/field_registry.h"

namespace kestrel {

class Button;

class ReversePedal : public Component {
  KESTREL_COMPONENT(ReversePedal)
 public:
  float amount = -1;  // the backward throttle while held
  bool heldByKey = false;  // the desktop stand-in for holding the button

  void Start() override;
  void Update() override;

  static void Reflect(Reflector<ReversePedal>& r);

 private:
  Ref<Button> button_;
  bool held_ = false;
};

}  // namespace kestrel
