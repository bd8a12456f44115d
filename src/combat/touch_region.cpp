/*
 * Turns presses and releases on the region into flags others can poll, and tells the level about
 * each press.
 */
#include "combat/touch_region.h"

#include "combat/combat_link.h"
#include "platform/input/input.h"

namespace kestrel {

void TouchRegion::Awake() { Instance = this; }

void TouchRegion::OnPointerDown(PointerEventData&) {
  ControlsPressed = true;
  if (CombatLink* level = Combat()) level->ShootAreaTouched();
}

void TouchRegion::OnPointerUp(PointerEventData&) {
  ControlsPressed = false;
  ControlsReleased = true;
}

void TouchRegion::Update() {
  // A release lasts while two or more fingers remain; after a lone finger lifts, the next Update
  // clears it.
  if (Input::touchCount() < 2) ControlsReleased = false;
}

void TouchRegion::Reflect(Reflector<TouchRegion>& r) {
  r.StaticField("Instance", &TouchRegion::Instance)
      .Field("ControlsPressed", &TouchRegion::ControlsPressed)
      .Field("ControlsReleased", &TouchRegion::ControlsReleased);
}

KESTREL_REGISTER(TouchRegion)

}  // namespace kestrel
