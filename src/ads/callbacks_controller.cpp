/*
 * Turns a reward video's outcome into a payout. VideoRewardCallback reads the reward type and
 * amount from AdManager when the outcome arrives, not when the video was requested. Only the Coins
 * type goes on to AddCoins, which credits the balance first and then decides about the pop-up.
 */
#include "ads/callbacks_controller.h"

#include "progress/saved_game.h"
#include "platform/core/log.h"
#include "social/coins_added_pop_up.h"

namespace kestrel {

void CallbacksController::Awake() { instance = this; }

void CallbacksController::VideoRewardCallback(bool isRewarded) {
  if (!isRewarded) return;
  AdManager* ads = AdManager::instance.get();
  if (!ads) return;
  switch (ads->VideoRewardType) {
    case AdManager::RewardType::Coins:
      Log("------ Give coins as reward");
      AddCoins(ads->VideoRewardCoins, AdManager::RewardDescType::WatchVideo, AdManager::RewardType::Coins);
      break;
    case AdManager::RewardType::DoubleCoins: Log("----- Give Double coins as reward"); break;
    case AdManager::RewardType::Resume: Log("----- Resume Game play"); break;
    case AdManager::RewardType::WelcomeGift:
    case AdManager::RewardType::WatchVideoAgain: break;
  }
}

// Inside the class a plain AddCoins(coins) would find this three-argument member and fail to
// compile, hence the fully qualified call to the free function.
void CallbacksController::AddCoins(int coins, AdManager::RewardDescType rewardDescType,
                                   AdManager::RewardType rewardType) {
  ::kestrel::AddCoins(coins);
  if (rewardType == AdManager::RewardType::WelcomeGift || rewardType == AdManager::RewardType::WatchVideoAgain) return;
  // The coins are already credited here, so a missing pop-up costs only the announcement.
  if (CoinsAddedPopUp* popUp = CoinsAddedPopUp::instance.get()) popUp->Open(coins, rewardDescType);
}

void CallbacksController::Reflect(Reflector<CallbacksController>& r) {
  r.StaticField("instance", &CallbacksController::instance)
      .Method("VideoRewardCallback", &CallbacksController::VideoRewardCallback)
      .Method("AddCoins", &CallbacksController::AddCoins);
}

KESTREL_REGISTER(CallbacksController)

}  // namespace kestrel
