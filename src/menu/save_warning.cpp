/*
 * Polls SavedState on every update and turns its failing flag into two notices, one when failure
 * starts and one when it ends. telling remembers what was last announced, so a lasting failure is
 * told once while the retries go on behind it. Both notices share the panel and hideAt_, so a
 * newer one replaces the older text and its deadline.
 */
#include "menu/save_warning.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/saved_state.h"
#include "platform/ui/text.h"

namespace kestrel {

std::string SaveWarning::FailureText(const std::string& problem, bool willRetry) {
  return "Progress cannot be saved: " + problem +
         (willRetry ? ". You can keep playing; the game saves again as soon as it can."
                    : ". You can keep playing, but this run's progress is lost when the game closes.");
}

void SaveWarning::Awake() {
  if (GameObject* p = panel.get()) p->SetActive(false);
}

void SaveWarning::Show(const std::string& text, float seconds) {
  if (Text* t = message.get()) t->text = text;
  if (GameObject* p = panel.get()) p->SetActive(true);
  hideAt_ = world().time().unscaledTime + seconds;
}

void SaveWarning::Update() {
  // Real time: a paused game (time scale 0) still retries and hides its notice.
  const double now = world().time().unscaledTime;
  if (SavedState::savesFailing()) {
    if (!telling) {
      telling = true;
      // Without a file there is nothing to retry into; a refused write is retried.
      const std::string text = FailureText(SavedState::saveProblem(), SavedState::willRetry());
      LogWarning(text);
      Show(text, showSeconds);
      // With the default times, a failure seen at 10 s is retried from 12 s, then from 14 s, and
      // its notice goes at 18 s.
      nextRetry_ = now + retrySeconds;
    } else if (now >= nextRetry_) {
      nextRetry_ = now + retrySeconds;
      SavedState::Retry();
    }
  }
  // Asks again instead of using an else, so a Retry above that clears the failure is announced in
  // the same update.
  if (telling && !SavedState::savesFailing()) {
    telling = false;
    Log(kSavedAgainText);
    Show(kSavedAgainText, 3);
  }
  if (GameObject* p = panel.get(); p && p->activeSelf() && now >= hideAt_) p->SetActive(false);
}

void SaveWarning::Reflect(Reflector<SaveWarning>& r) {
  r.Field("panel", &SaveWarning::panel)
      .Field("message", &SaveWarning::message)
      .Field("showSeconds", &SaveWarning::showSeconds)
      .Field("retrySeconds", &SaveWarning::retrySeconds)
      .ReadOnly("telling", &SaveWarning::telling);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::SaveWarning)
