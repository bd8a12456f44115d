/*
 * Hooks the object's own button at Start and turns a click into a FacebookShare call carrying
 * `RewardCoins`. With no AdManager present, nothing but a log line happens.
 */
#include "social/fb_share_handler.h"

#include "ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"

namespace kestrel {

void FBShareHandler::Start() {
  if (bound_) return;
  if (Button* b = gameObject().GetComponent<Button>()) {
    b->onClick.AddListener(*this, [this] { BuyClicked(); });
    // Set only once a listener is added, so without a Button a later Start can still bind.
    bound_ = true;
  }
}

void FBShareHandler::BuyClicked() {
  Log("---- FBShareHandler clicked");
  if (AdManager* ads = AdManager::instance.get()) ads->FacebookShare(RewardCoins);
  else Log("---- FBShareHandler: no AdManager: skipped");
}

void FBShareHandler::Reflect(Reflector<FBShareHandler>& r) {
  r.Field("RewardCoins", &FBShareHandler::RewardCoins).Method("BuyClicked", &FBShareHandler::BuyClicked);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::FBShareHandler)
