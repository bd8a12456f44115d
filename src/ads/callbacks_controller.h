#pragma once
// The one place that pays the service layer's coin rewards: the default receiver of reward
// video outcomes (a video asked for without a page's own callback) and the credit behind
// every social, rating, sharing and notification reward, announced with the coins pop-up.
#include "ads/ad_manager.h"
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class CallbacksController : public Component {
  KESTREL_COMPONENT(CallbacksController)
 public:
  static inline Ref<CallbacksController> instance;

  void Awake() override;

  // Pays the pending video reward of AdManager (VideoRewardType, VideoRewardCoins) when
  // `isRewarded`.
  void VideoRewardCallback(bool isRewarded);
  // Credits `coins`; opens the coins pop-up unless `rewardType` is WelcomeGift or
  // WatchVideoAgain.
  void AddCoins(int coins, AdManager::RewardDescType rewardDescType, AdManager::RewardType rewardType);

  static void Reflect(Reflector<CallbacksController>& r);
};

}  // namespace kestrel
