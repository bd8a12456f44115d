/*
 * Turns key presses into calls on the game manager and runs the key hint. Start decides whether a
 * hint is due, and the first Update shows it or drops it for this level. After that, each Update
 * hides a hint that has run its time or met any input, then handles pause, fire, reverse and
 * brake, none of which happen without a game manager.
 */
#include "level/desktop_controls.h"

#include "level/game_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "vehicles/reverse_pedal.h"

namespace kestrel {

void DesktopControls::Start() {
  if (hint) hint->SetActive(false);
  // Decided on the first frame, once the level has been set up.
  hintPending_ = hintEnabled && !shownThisRun_ && hint;
}

void DesktopControls::ShowHintUnlessHelpRuns() {
  // Cleared before the help test, so the choice is made once per level; shownThisRun_ stays false
  // on the early return, which lets the next level try again.
  hintPending_ = false;
  GameManager* gm = GameManager::_instance.get();
  // The first level teaches with its own hints, one at a time; the key list waits for the
  // next level of the run rather than cover them.
  if (gm && gm->helpImg && gm->helpImg->activeInHierarchy()) return;
  hint->SetActive(true);
  shownThisRun_ = true;
  hintUntil_ = Time::unscaledTime() + hintSeconds;
}

void DesktopControls::HideHint() {
  if (hint) hint->SetActive(false);
}

bool DesktopControls::ShootButtonTakesPresses() const {
  GameObject* go = shootButton.get();
  // With no button linked, nothing gates Space.
  if (!go) return true;
  const Button* b = go->GetComponent<Button>();
  return go->activeInHierarchy() && (!b || b->interactable);
}

void DesktopControls::Update() {
  if (hintPending_ && hint) ShowHintUnlessHelpRuns();
  if (hint && hint->activeSelf() &&
      (Time::unscaledTime() >= hintUntil_ || Input::anyKeyDown() || Input::GetMouseButtonDown(0) ||
       Input::touchCount() > 0))
    HideHint();

  GameManager* gm = GameManager::_instance.get();
  if (!gm) return;
  bool resultShown = (gm->levelComplete && gm->levelComplete->activeSelf()) ||
                     (gm->levelFail && gm->levelFail->activeSelf());
  if (Input::GetKeyDown(KeyCode::Escape) && !resultShown) {
    if (gm->PausePage && gm->PausePage->activeSelf())
      gm->ResumeGame();
    else
      gm->PauseGame();
  }
  if (Input::GetKeyDown(KeyCode::Space) && ShootButtonTakesPresses()) gm->OnShootDown();
  if (ReversePedal* pedal = reversePedal.get()) pedal->heldByKey = Input::GetKey(KeyCode::X);
  bool brake = Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow);
  // Passes on changes only: BikeBrakeUp sets the gear to 4, so calling it every frame would keep
  // forcing the gear. Letting go of S while Down is held changes nothing.
  if (brake != braking_) {
    braking_ = brake;
    if (brake)
      gm->BikeBrakeDown();
    else
      gm->BikeBrakeUp();
  }
}

void DesktopControls::Reflect(Reflector<DesktopControls>& r) {
  r.StaticField("hintEnabled", &DesktopControls::hintEnabled)
      .Field("hintSeconds", &DesktopControls::hintSeconds)
      .Field("hint", &DesktopControls::hint)
      .Field("reversePedal", &DesktopControls::reversePedal)
      .Field("shootButton", &DesktopControls::shootButton)
      .Method("HideHint", &DesktopControls::HideHint);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::DesktopControls)
