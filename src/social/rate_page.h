#pragma once
// The rate page: one to five stars; four or five lead to the game's store page and pay
// `AdManager.RateCoins` two seconds later, fewer lead to a thank-you. Both mark the game rated.
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class RatePage : public Component {
  KESTREL_COMPONENT(RatePage)
 public:
  static Ref<RatePage> instance;

  Ref<GameObject> PopUp;                   // the sliding panel
  std::vector<Ref<GameObject>> FillStars;  // filled-star pictures, star 1 first
  Ref<GameObject> RateBtn;                 // shown for 4 or 5 stars
  Ref<GameObject> ThankYouBtn;             // shown for 1 to 3 stars
  Ref<GameObject> Desc;                    // text label

  // Raised when the player has rated or thanked. Subscribe returns a token for Unsubscribe.
  using RateSuccessCheck = std::function<void()>;
  static int SubscribeRateSuccess(RateSuccessCheck fn);
  static void UnsubscribeRateSuccess(int token);
  static void RaiseRateSuccess();
  static size_t rateSuccessSubscribers();

  void Awake() override;
  void OnDestroy() override;

  void Open();
  void StarClick(int StarCount);
  void RateClick();
  void ThankYouClick();
  void Close();
  bool isShowing() const;

  // "market://details?id=" and the game's package identifier.
  static std::string StoreLink();

  static void Reflect(Reflector<RatePage>& r);
};

}  // namespace kestrel
