#pragma once
// On a button: a click follows the maker's pictures and pays `RewardCoins` two seconds later.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class InstagramFollowHandler : public Component {
  KESTREL_COMPONENT(InstagramFollowHandler)
 public:
  int RewardCoins = 0;

  void Start() override;
  void BuyClicked();

  static void Reflect(Reflector<InstagramFollowHandler>& r);

 private:
  bool bound_ = false;
};

}  // namespace kestrel
