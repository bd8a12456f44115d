/*
 * Steps through the hints by switching scene objects on and off. Awake and Start show the hand and
 * lock the shoot button, and ShootButtonPingPong unlocks it. ShowTiltHelp then starts a chain in
 * which one step schedules the next by name through Invoke, ending with the overlay's own object
 * switched off. Those names must match the ones registered in Reflect.
 */
#include "level/help_manager.h"

#include "platform/tween/tween.h"
#include "platform/ui/button.h"

namespace kestrel {

namespace {
void Show(const Ref<GameObject>& go, bool on) {
  if (GameObject* p = go.get()) p->SetActive(on);
}
}  // namespace

void HelpManager::Awake() {
  _instance = this;
  Show(helpHand, true);
  firstHelp = true;
}

void HelpManager::Start() {
  Show(shootText, false);
  Show(doorText, false);
  SetShootButtonUsable(false);
}

void HelpManager::ShotFired(bool doorsOpen) {
  // The text's own active state is the memory here: once it is hidden, later shots return early
  // and leave the door hint as it is.
  if (firstHelp || !shootText || !shootText->activeSelf()) return;
  Show(shootText, false);
  Show(doorText, !doorsOpen);
}

void HelpManager::SetShootButtonUsable(bool on) {
  if (GameObject* go = shootButton.get())
    if (auto* button = go->GetComponent<Button>()) button->interactable = on;
}

void HelpManager::ShootButtonPingPong() {
  firstHelp = false;
  Show(shootText, true);
  // The pulse loops with no end of its own; ShowTiltHelp cancels it.
  if (GameObject* button = shootButton.get())
    Tween::Scale(*button, {kPulseScale, kPulseScale, 1}, kPulseSeconds).setEase(Ease::linear).setLoopPingPong();
  Show(helpHand, false);
  SetShootButtonUsable(true);
}

void HelpManager::ShowTiltHelp() {
  Show(shootText, false);
  Show(doorText, false);
  Show(tiltImg, true);
  if (GameObject* button = shootButton.get()) {
    Tween::Cancel(*button);
    // The cancel can land mid-pulse, at a scale between 1 and 1.2, so the size is put back by
    // hand.
    button->transform().setLocalScale({1, 1, 1});
  }
  Invoke("ShowShootHelp", kTiltHintSeconds);
}

void HelpManager::ShowShootHelp() {
  Show(tiltImg, false);
  Show(shootPoliceCarTxt, true);
  Invoke("HelpEnd", kShootHintSeconds);
}

void HelpManager::HelpEnd() {
  Show(shootPoliceCarTxt, false);
  gameObject().SetActive(false);
}

void HelpManager::Reflect(Reflector<HelpManager>& r) {
  r.StaticField("_instance", &HelpManager::_instance)
      .Field("shootButton", &HelpManager::shootButton)
      .Field("helpHand", &HelpManager::helpHand)
      .Field("shootText", &HelpManager::shootText)
      .Field("tiltImg", &HelpManager::tiltImg)
      .Field("shootPoliceCarTxt", &HelpManager::shootPoliceCarTxt)
      .Field("doorText", &HelpManager::doorText)
      .Field("firstHelp", &HelpManager::firstHelp)
      .Method("ShootButtonPingPong", &HelpManager::ShootButtonPingPong)
      .Method("ShowTiltHelp", &HelpManager::ShowTiltHelp)
      .Method("ShowShootHelp", &HelpManager::ShowShootHelp)
      .Method("HelpEnd", &HelpManager::HelpEnd)
      .Method("ShotFired", &HelpManager::ShotFired);
}

KESTREL_REGISTER(HelpManager)

}  // namespace kestrel
