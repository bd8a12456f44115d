#pragma once
// On a button: a click follows the maker's feed and pays `RewardCoins` two seconds later.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class TwitterFollowHandler : public Component {
  KESTREL_COMPONENT(TwitterFollowHandler)
 public:
  int RewardCoins = 0;

  void Start() override;
  void BuyClicked();

  static void Reflect(Reflector<TwitterFollowHandler>& r);

 private:
  bool bound_ = false;
};

}  // namespace kestrel
