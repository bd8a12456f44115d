/*
 * Keeps a rate button in step with whether the game has been rated. Start reads the saved
 * "IsRated" flag that RatePage writes, which covers earlier ratings, while a subscription held
 * between OnEnable and OnDisable covers one made meanwhile. A click only asks AdManager for the
 * rate pop-up.
 */
#include "social/rate_btn_handler.h"

#include "ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/store/saved_state.h"
#include "platform/ui/button.h"
#include "social/rate_page.h"

namespace kestrel {

void RateBtnHandler::OnEnable() {
  // A second subscription would overwrite the first token, which could then no longer be removed.
  if (token_) return;
  Ref<RateBtnHandler> self(this);
  token_ = RatePage::SubscribeRateSuccess([self] {
    if (RateBtnHandler* h = self.get()) h->SuccessCallBack();
  });
}

void RateBtnHandler::OnDisable() {
  if (token_) RatePage::UnsubscribeRateSuccess(token_);
  // Zero means not subscribed, so the next OnEnable subscribes afresh.
  token_ = 0;
}

void RateBtnHandler::Start() {
  if (SavedState::GetString("IsRated", "false") == "true") {
    SetInteractable(false);
    // Leaves before binding: on a game already rated the button gets no click listener and
    // clickBound() stays false.
    return;
  }
  SetInteractable(true);
  if (bound_) return;
  if (Button* b = gameObject().GetComponent<Button>()) {
    b->onClick.AddListener(*this, [this] { RateClicked(); });
    bound_ = true;
  }
}

void RateBtnHandler::RateClicked() {
  if (AdManager* ads = AdManager::instance.get()) ads->ShowRatePopUp();
  else Log("---- RateBtnHandler: no AdManager: skipped");
}

void RateBtnHandler::SuccessCallBack() {
  Log("---- RateBtnHandler SuccessCallBack");
  SetInteractable(false);
}

void RateBtnHandler::FailCallBack() {
  Log("---- RateBtnHandler FailCallBack");
  SetInteractable(true);
}

void RateBtnHandler::SetInteractable(bool on) {
  if (Button* b = gameObject().GetComponent<Button>()) b->interactable = on;
}

void RateBtnHandler::Reflect(Reflector<RateBtnHandler>& r) {
  r.Property("listening", [](const RateBtnHandler& h) { return h.listening(); })
      .Property("clickBound", [](const RateBtnHandler& h) { return h.clickBound(); })
      .Method("RateClicked", &RateBtnHandler::RateClicked)
      .Method("SuccessCallBack", &RateBtnHandler::SuccessCallBack)
      .Method("FailCallBack", &RateBtnHandler::FailCallBack);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::RateBtnHandler)
