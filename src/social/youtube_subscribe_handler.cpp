/*
 * Binds the button on this object so that a click asks AdManager to subscribe with the RewardCoins
 * set at that moment, or only logs when there is no AdManager.
 */
#include "social/youtube_subscribe_handler.h"

#include "ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"

namespace kestrel {

void YoutubeSubscribeHandler::Start() {
  if (bound_) return;
  if (Button* b = gameObject().GetComponent<Button>()) {
    b->onClick.AddListener(*this, [this] { BuyClicked(); });
    // Set only once a button was found, so a Start without one leaves binding open to a later
    // call.
    bound_ = true;
  }
}

void YoutubeSubscribeHandler::BuyClicked() {
  Log("---- YoutubeSubscribeHandler clicked");
  if (AdManager* ads = AdManager::instance.get()) ads->YoutubeSubscribe(RewardCoins);
  else Log("---- YoutubeSubscribeHandler: no AdManager: skipped");
}

void YoutubeSubscribeHandler::Reflect(Reflector<YoutubeSubscribeHandler>& r) {
  r.Field("RewardCoins", &YoutubeSubscribeHandler::RewardCoins).Method("BuyClicked", &YoutubeSubscribeHandler::BuyClicked);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::YoutubeSubscribeHandler)
