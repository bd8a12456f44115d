/*
 * Opens the start container: the door's colliders go off at once, so the way is free before the
 * motion ends, then two tweens roll it up, the hints vanish and the level is told last. Without a
 * door the remaining steps still run.
 */
#include "combat/container_doors.h"

#include "combat/combat_link.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/tween/tween.h"

namespace kestrel {

void ContainerDoors::OpenDoors() {
  Log("doors open game start");
  opened_ = true;
  if (GameObject* door = container.get()) {
    // A roller door: it rolls up out of the way and stops blocking the bike.
    for (Collider* c : door->GetComponents<Collider>()) c->setEnabled(false);
    Transform& t = door->transform();
    // Both tweens share one duration and easing, so rise and shrinking stay in step. With the
    // default values a door at local height 2 and height scale 1 ends at 3.7 and 0.1.
    Tween::MoveLocalY(*door, t.localPosition().y + openLift, openSeconds).setEase(Ease::easeOutSine);
    const Vector3 s = t.localScale();
    Tween::Scale(*door, {s.x, s.y * rolledShare, s.z}, openSeconds).setEase(Ease::easeOutSine);
  }
  if (GameObject* t = openText.get()) t->SetActive(false);
  if (GameObject* a = aimObj.get()) a->SetActive(false);
  if (CombatLink* level = Combat()) level->DoorsOpened();
}

void ContainerDoors::Reflect(Reflector<ContainerDoors>& r) {
  r.Field("container", &ContainerDoors::container)
      .Field("openText", &ContainerDoors::openText)
      .Field("aimObj", &ContainerDoors::aimObj)
      .Field("openLift", &ContainerDoors::openLift)
      .Field("rolledShare", &ContainerDoors::rolledShare)
      .Field("openSeconds", &ContainerDoors::openSeconds)
      .Method("OpenDoors", &ContainerDoors::OpenDoors);
}

KESTREL_REGISTER(ContainerDoors)

}  // namespace kestrel
