#pragma once
// The coins pop-up: confirms a reward (a thank-you line by what was rewarded and the amount)
// and offers one more reward video for extra coins. Its close button shows only after 2.5
// seconds.
#include <string>

#include "ads/ad_manager.h"
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class Text;

class CoinsAddedPopUp : public Component {
  KESTREL_COMPONENT(CoinsAddedPopUp)
 public:
  static inline Ref<CoinsAddedPopUp> instance;

  Ref<GameObject> PopUp;     // the sliding panel
  Ref<GameObject> CloseBtn;  // the close button
  Ref<Text> Desc;            // the thank-you line
  Ref<Text> RewardDesc;      // the amount line

  static constexpr float kSlideFromY = 1000;
  static constexpr float kSlideSeconds = 0.4f;
  static constexpr float kCloseDelaySeconds = 2.5f;
  static constexpr float kCloseGrowSeconds = 0.5f;

  void Awake() override;

  void Open(int Coins, AdManager::RewardDescType rewardType);
  void Close();
  void WatchVideoClick();
  // The watch-again video's outcome.
  void WatchAgainReward(bool rewarded);
  // The close button takes presses again (2.5 s after opening).
  void CloseBtnReady();

  // The thank-you line for a reward description into `out`; false when the line stays as it
  // was (the welcome gift).
  static bool DescFor(AdManager::RewardDescType type, std::string& out);

  static void Reflect(Reflector<CoinsAddedPopUp>& r);
};

}  // namespace kestrel
