/*
 * Adapts the shared bike model to the player through its hooks: a quieter sound mix, a running
 * gate taken from the level, and a forward throttle that returns to a crawl after each touch-mode
 * read. Collisions go through the base class first, for the crash sound, and then cost health if
 * the other object is tagged "AI".
 */
#include "vehicles/bike_control.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "vehicles/level_link.h"

namespace kestrel {

BikeModel::SoundMix BikeControl::mix() const {
  SoundMix m;
  m.nitroOnVolume = 0.5f;
  m.nitroOnRate = 5;
  m.nitroOffRate = 1;
  m.skidVolumeMax = 0.4f;
  m.idleFromPitch = 0.6f;
  m.revTarget = 0.3f;
  m.idleRest = 0.3f;
  m.lowRest = 0.1f;
  return m;
}

bool BikeControl::Running() const {
  LevelLink* level = Level();
  return !level || level->startGame();
}

void BikeControl::ReadInputs(float h, float v, bool jump, bool shiftKey) {
  // Returns before anything is cleared, so the last inputs stay in force even when activeControl
  // is off.
  if (Ai) return;
  BikeModel::ReadInputs(h, v, jump, shiftKey);
  // Crawl throttle: whatever no control overwrites, the bike rolls on at 0.2.
  if (activeControl && controlMode == ControlMode::touch) accelFwd = 0.2f;
}

void BikeControl::AfterRpmUpshift() { Log("shift up"); }

void BikeControl::AutoAccel() {
  // OnCreate selects touch mode, so this does nothing until controlMode is changed to simple.
  if (controlMode != ControlMode::simple) return;
  accel = automaticAccel ? 0.07f : 0.0f;
  Log("autoaccel : ", automaticAccel ? "True" : "False");
}

void BikeControl::OnCollisionEnter(const Collision& c) {
  BikeModel::OnCollisionEnter(c);
  if (c.gameObject) HitObject(*c.gameObject);
}

void BikeControl::HitObject(GameObject& other) {
  if (!other.CompareTag("AI")) return;
  LevelLink* level = Level();
  if (!level || level->isPreLf() || !level->startTimer()) return;
  Log("Collded to AI : ", other.name(), " ___reduce health");
  // The result is read as the health left: from a full bar of 1, one hit leaves 0.4 and a second
  // one ends the ride.
  const float fill = level->ReduceHealth(kCarHitDamage);
  level->BloodFadeIn();
  if (fill <= 0) level->YouCrashed();
}

void BikeControl::Reflect(Reflector<BikeControl>& r) {
  ReflectModel(r);
  r.Field("bikeCollider", &BikeControl::bikeCollider)
      .Field("Ai", &BikeControl::Ai)
      .Field("automaticAccel", &BikeControl::automaticAccel)
      .Field("brakeHeld", &BikeControl::brakeHeld)
      .Method("AutoAccel", &BikeControl::AutoAccel);
}

KESTREL_REGISTER(BikeControl)

}  // namespace kestrel
