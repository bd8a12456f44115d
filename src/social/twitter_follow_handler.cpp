/*
 * Turns a click on this object's button into a follow request to AdManager carrying RewardCoins;
 * without an AdManager the click is only logged.
 */
#include "social/twitter_follow_handler.h"

#include "ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"

namespace kestrel {

void TwitterFollowHandler::Start() {
  // A second Start must not add another listener, or one click would send the request twice.
  if (bound_) return;
  if (Button* b = gameObject().GetComponent<Button>()) {
    b->onClick.AddListener(*this, [this] { BuyClicked(); });
    bound_ = true;
  }
}

void TwitterFollowHandler::BuyClicked() {
  Log("---- TwitterFollowHandler clicked");
  if (AdManager* ads = AdManager::instance.get()) ads->TwitterFollow(RewardCoins);
  else Log("---- TwitterFollowHandler: no AdManager: skipped");
}

void TwitterFollowHandler::Reflect(Reflector<TwitterFollowHandler>& r) {
  r.Field("RewardCoins", &TwitterFollowHandler::RewardCoins).Method("BuyClicked", &TwitterFollowHandler::BuyClicked);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::TwitterFollowHandler)
