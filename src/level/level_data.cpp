/*
 * Runs one level from its frozen start to time-up. Start collects the shootable objects and holds
 * their bodies still; EnableAiCarMovement later frees them, sets the train going and schedules the
 * late cars and the hiding of the container. StartCountDown runs apart from that, as a coroutine
 * that ticks once a second and hands a lost level to GameManager. The static handle and the target
 * counts kept here are what LevelFail reads to work out its payment.
 */
#include "level/level_data.h"

#include "combat/shootable_box.h"
#include "level/game_manager.h"
#include "level/level_rules.h"
#include "level/widgets.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/train_controller.h"

namespace kestrel {

void LevelData::Awake() { _instance = this; }

void LevelData::Start() {
  // Every shootable object stands frozen until the doors open; only "ai" ones count.
  for (ShootableBox* box : world().FindObjectsOfType<ShootableBox>()) {
    GameObject* go = &box->gameObject();
    targets.emplace_back(go);
    if (box->vehiclebehaviour == ShootableBox::VehicleBehaviour::ai) {
      alltargets.emplace_back(go);
      noOfTargets = static_cast<int>(alltargets.size());
    }
    if (auto* body = go->GetComponent<Rigidbody>()) body->setIsKinematic(true);
  }
  GameManager* gm = GameManager::_instance.get();
  if (gm) widgets::SetText(gm->levelTaskDesc.get(), levelTaskDescription);
  // Taken once noOfTargets is final, because LevelFail subtracts the targets left from it.
  noOfTargetsWhenLevelStart = noOfTargets;
  if (gm) gm->UpdateTargetCount();
  startContainer = world().Find("StartPoint_Container");
}

void LevelData::StartCountDown() {
  // Must be set before the coroutine starts, as CountDown ends at once when the flag is false.
  startTimer = true;
  StartCoroutine(CountDown());
}

Routine LevelData::CountDown() {
  if (!startTimer) co_return;
  co_await WaitForSeconds{1.0};
  for (;;) {
    // A full second has passed before each step: with timeToReach at 2 the label shows 0:01, then
    // 0:00, and time is up after two seconds.
    timeToReach -= 1;
    GameManager* gm = GameManager::_instance.get();
    if (gm) widgets::SetText(gm->timeerText.get(), FormatCountdown(timeToReach));
    if (timeToReach <= 0) {
      timeUp = true;
      Log("Time UP");
      if (gm) gm->Invoke("ShowPreLevelFail", 2.0);
      startTimer = false;
      if (gm) {
        if (GameObject* strip = gm->extraTextStrip.get()) strip->SetActive(true);
        widgets::SetText(gm->extraText.get(), "Time Up !!!");
        gm->startGame = false;
      }
    }
    // Ends the loop after time-up, and also when other code has cleared startTimer to stop the
    // clock.
    if (!startTimer) co_return;
    co_await WaitForSeconds{1.0};
  }
}

void LevelData::EnableAiCarMovement() {
  for (const auto& t : targets)
    if (GameObject* go = t.get())
      if (auto* body = go->GetComponent<Rigidbody>()) body->setIsKinematic(false);
  if (TrainController* train = world().FindObjectOfType<TrainController>()) train->moveTrain = true;
  // Comes after the loop above, so a late car listed in targets is no longer kinematic when it is
  // switched on again.
  CheckEnablePoliceCarList();
  Invoke("DisableContainer", 10.0);
}

void LevelData::CheckEnablePoliceCarList() {
  if (!enableAfterFewSecondsObjs) return;
  for (const auto& car : toBeEnabledList)
    if (GameObject* go = car.get()) go->SetActive(false);
  StartCoroutine(ReleaseLateCars());
}

Routine LevelData::ReleaseLateCars() {
  co_await WaitForSeconds{firstCarEnableTime};
  // The pause comes before each car, so with the default 30 the first joins at 32 seconds and the
  // second at 34. An entry whose object is gone still uses up its 2 seconds.
  for (size_t i = 0; i < toBeEnabledList.size(); ++i) {
    co_await WaitForSeconds{2.0};
    if (GameObject* go = toBeEnabledList[i].get()) go->SetActive(true);
  }
}

void LevelData::DisableContainer() {
  if (GameObject* c = startContainer.get()) c->SetActive(false);
}

void LevelData::Reflect(Reflector<LevelData>& r) {
  r.StaticField("_instance", &LevelData::_instance)
      .Field("startPoint", &LevelData::startPoint)
      .Field("noOfTargets", &LevelData::noOfTargets)
      .Field("playerDamageAmount", &LevelData::playerDamageAmount)
      .Field("aiShootDelay", &LevelData::aiShootDelay)
      .Field("timeToReach", &LevelData::timeToReach)
      .Field("levelTaskDescription", &LevelData::levelTaskDescription)
      .Field("alltargets", &LevelData::alltargets)
      .Field("targets", &LevelData::targets)
      .Field("enableAfterFewSecondsObjs", &LevelData::enableAfterFewSecondsObjs)
      .Field("toBeEnabledList", &LevelData::toBeEnabledList)
      .Field("firstCarEnableTime", &LevelData::firstCarEnableTime)
      .Field("noOfTargetsWhenLevelStart", &LevelData::noOfTargetsWhenLevelStart)
      .Field("startContainer", &LevelData::startContainer)
      .Field("startTimer", &LevelData::startTimer)
      .Field("timeUp", &LevelData::timeUp)
      .Method("StartCountDown", &LevelData::StartCountDown)
      .Method("EnableAiCarMovement", &LevelData::EnableAiCarMovement)
      .Method("CheckEnablePoliceCarList", &LevelData::CheckEnablePoliceCarList)
      .Method("DisableContainer", &LevelData::DisableContainer);
}

KESTREL_REGISTER(LevelData)

}  // namespace kestrel
