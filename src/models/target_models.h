#pragma once
// The looks of the level's targets: police and traffic cars, the helicopter and the soldier.
// Visual parts only; the caller gives the object its body and collider.
#include "platform/core/game_object.h"

namespace kestrel::models {

// A car about 2 m wide and 4.4 m long facing +Z, wheels on y = 0; `variant` picks the
// traffic paint.
void CarLook(GameObject& go, bool police, int variant);
// A helicopter centred on its cabin, nose along +Z.
void HelicopterLook(GameObject& go);
// A soldier 1.8 m tall standing on y = 0, facing +Z.
void SoldierLook(GameObject& go);

}  // namespace kestrel::models
