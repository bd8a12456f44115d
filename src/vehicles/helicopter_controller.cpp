/*
 * Holds its object at a world offset from the player's bike, setting the position each frame and
 * leaving the rotation alone. The bike is looked up through Level() by a delayed call; until a
 * target is set, Update does nothing.
 */
#include "vehicles/helicopter_controller.h"

#include "platform/core/field_registry.h"
#include "platform/core/game_object.h"
#include "vehicles/level_link.h"

namespace kestrel {

void HelicopterController::Start() { Invoke("SetPlayer", 2.0); }

void HelicopterController::SetPlayer() {
  LevelLink* level = Level();
  // Without a level or a bike myPlayer keeps its value, and no new try is scheduled.
  if (!level) return;
  if (GameObject* bike = level->currentPlayerBike()) myPlayer = Ref<Transform>(&bike->transform());
}

void HelicopterController::Update() {
  if (!myPlayer) return;
  transform().setPosition(myPlayer->position() + Vector3{xOffSet, yOffSet, zOffSet});
}

void HelicopterController::Reflect(Reflector<HelicopterController>& r) {
  r.Field("myPlayer", &HelicopterController::myPlayer)
      .Field("xOffSet", &HelicopterController::xOffSet)
      .Field("yOffSet", &HelicopterController::yOffSet)
      .Field("zOffSet", &HelicopterController::zOffSet)
      .Method("SetPlayer", &HelicopterController::SetPlayer);
}

KESTREL_REGISTER(HelicopterController)

}  // namespace kestrel
