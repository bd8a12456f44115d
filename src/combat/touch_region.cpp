#include "combat/touch_region.h"

#include "level/game_manager.h"
#include "level/help_manager.h"
#include "platform/input/input.h"

namespace kestrel {

void TouchRegion::Awake() { Instance = this; }

void TouchRegion::OnPointerDown(PointerEventData&) {
  ControlsPressed = true;
  GameManager* gm = GameManager::_instance.get();
  HelpManager* help = HelpManager::_instance.get();
  if (gm && gm->levelNumber == 1 && help && help->firstHelp) help->Invoke("ShootButtonPingPong", 1.0);
}

void TouchRegion::OnPointerUp(PointerEventData&) {
  ControlsPressed = false;
  ControlsReleased = true;
}

void TouchRegion::Update() {
  if (Input::touchCount() < 2) ControlsReleased = false;
}

void TouchRegion::Reflect(Reflector<TouchRegion>& r) {
  r.StaticField("Instance", &TouchRegion::Instance)
      .Field("ControlsPressed", &TouchRegion::ControlsPressed)
      .Field("ControlsReleased", &TouchRegion::ControlsReleased);
}

KESTREL_REGISTER(TouchRegion)

}  // namespace kestrel
