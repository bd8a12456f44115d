/*
 * Ties the button on its own object to AdManager: Start adds the click listener, and a click hands
 * over `RewardCoins`. Without an AdManager the click is only logged.
 */
#include "social/fb_like_handler.h"

#include "ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"

namespace kestrel {

void FBLikeHandler::Start() {
  // A second Start must not add another listener, or one click would call FBLike twice.
  if (bound_) return;
  if (Button* b = gameObject().GetComponent<Button>()) {
    b->onClick.AddListener(*this, [this] { BuyClicked(); });
    bound_ = true;
  }
}

void FBLikeHandler::BuyClicked() {
  Log("---- FBLikeHandler clicked");
  if (AdManager* ads = AdManager::instance.get()) ads->FBLike(RewardCoins);
  else Log("---- FBLikeHandler: no AdManager: skipped");
}

void FBLikeHandler::Reflect(Reflector<FBLikeHandler>& r) {
  r.Field("RewardCoins", &FBLikeHandler::RewardCoins).Method("BuyClicked", &FBLikeHandler::BuyClicked);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::FBLikeHandler)
