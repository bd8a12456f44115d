#pragma once
// The HUD's aiming area: reports whether a finger went down on it (and not on a button,
// which takes its own presses), and a release while two or more fingers stay on the screen.
#include "platform/core/field_registry.h"
#include "platform/ui/pointer_events.h"

namespace kestrel {

class TouchRegion : public Component, public IPointerDownHandler, public IPointerUpHandler {
  KESTREL_COMPONENT(TouchRegion)
 public:
  static inline Ref<TouchRegion> Instance;

  bool ControlsPressed = false;   // a finger is down on the region
  bool ControlsReleased = false;  // a finger left it while two or more fingers stay down

  void Awake() override;
  void Update() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

  static void Reflect(Reflector<TouchRegion>& r);
};

}  // namespace kestrel
