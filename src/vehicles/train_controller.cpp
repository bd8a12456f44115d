/*
 * Moves the train each frame and ends the level when it touches its trigger with police aboard.
 * Update drives the motion, while a separate once-a-second check turns the passenger list into the
 * trainIsEmpty flag. The trigger path reads that flag, not the list, so a contact is judged by the
 * last check.
 */
#include "vehicles/train_controller.h"

#include "platform/core/field_registry.h"
#include "platform/physics/collider.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "vehicles/level_link.h"

namespace kestrel {

// The string has to match the method name registered in Reflect. The first check comes after one
// second; until then trainIsEmpty keeps its initial value.
void TrainController::Start() { InvokeRepeating("CheckCopsOnTrainIsActive", 1.0, 1.0); }

void TrainController::CheckCopsOnTrainIsActive() { trainIsEmpty = copsOnTrain.empty(); }

void TrainController::Update() {
  if (moveTrain) MoveTrain();
}

void TrainController::MoveTrain() {
  // Scaling by frame time keeps the speed independent of frame rate: 50 at 1/60 s gives about 0.83
  // m per frame.
  transform().Translate(Vector3::back() * (trainSpeed * Time::deltaTime()), true);
}

void TrainController::ReachedTrigger(GameObject& other) {
  if (!other.CompareTag("TrainTrigger") || trainIsEmpty) return;
  Log("Cops Escaped___ ");
  // The log line above is written even when there is no level to fail.
  LevelLink* level = Level();
  if (!level) return;
  level->ShowExtraText("Cops Escaped.");
  level->setStartGame(false);
  level->ShowLevelFailPageAfter(1.0);
}

void TrainController::Reflect(Reflector<TrainController>& r) {
  r.Field("trainSpeed", &TrainController::trainSpeed)
      .Field("moveTrain", &TrainController::moveTrain)
      .Field("copsOnTrain", &TrainController::copsOnTrain)
      .Field("trainIsEmpty", &TrainController::trainIsEmpty)
      .Method("CheckCopsOnTrainIsActive", &TrainController::CheckCopsOnTrainIsActive)
      .Method("MoveTrain", &TrainController::MoveTrain);
}

void TrainController::OnTriggerEnter(Collider& other) { ReachedTrigger(other.gameObject()); }

KESTREL_REGISTER(TrainController)

}  // namespace kestrel
