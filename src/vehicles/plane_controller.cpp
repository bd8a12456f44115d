/*
 * Looks up the child to launch in Start, then lets a Player-tagged object entering the trigger
 * start that child's path follower and enable its sound.
 */
#include "vehicles/plane_controller.h"

#include "platform/audio/audio_source.h"
#include "platform/core/field_registry.h"
#include "platform/physics/collider.h"
#include "platform/core/transform.h"
#include "vehicles/bezier_controller.h"

namespace kestrel {

void PlaneController::Start() {
  if (Transform* t = transform().Find("AiCar")) plane_ = Ref<GameObject>(&t->gameObject());
}

void PlaneController::Entered(GameObject& other) {
  // Without the child from Start an entry does nothing; a repeated entry just sets the same flags
  // again.
  if (!other.CompareTag("Player") || !plane_) return;
  if (auto* follower = plane_->GetComponent<BezierController>()) follower->started = true;
  if (auto* sound = plane_->GetComponent<AudioSource>()) sound->setEnabled(true);
}

void PlaneController::OnTriggerEnter(Collider& other) { Entered(other.gameObject()); }

KESTREL_REGISTER(PlaneController)

}  // namespace kestrel
