/*
 * Forwards clicks on its object's button to AdManager's InstagramFollow, together with
 * `RewardCoins`. The link is made in Start, and a click without an AdManager ends in a log line.
 */
#include "social/instagram_follow_handler.h"

#include "ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"

namespace kestrel {

void InstagramFollowHandler::Start() {
  // Guards against a second listener, which would ask for the follow and its coins twice per
  // click.
  if (bound_) return;
  if (Button* b = gameObject().GetComponent<Button>()) {
    b->onClick.AddListener(*this, [this] { BuyClicked(); });
    bound_ = true;
  }
}

void InstagramFollowHandler::BuyClicked() {
  Log("---- InstagramFollowHandler clicked");
  if (AdManager* ads = AdManager::instance.get()) ads->InstagramFollow(RewardCoins);
  else Log("---- InstagramFollowHandler: no AdManager: skipped");
}

void InstagramFollowHandler::Reflect(Reflector<InstagramFollowHandler>& r) {
  r.Field("RewardCoins", &InstagramFollowHandler::RewardCoins).Method("BuyClicked", &InstagramFollowHandler::BuyClicked);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::InstagramFollowHandler)
