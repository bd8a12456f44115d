#pragma once
// On a button: a click likes the maker's page and pays `RewardCoins` two seconds later.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class FBLikeHandler : public Component {
  KESTREL_COMPONENT(FBLikeHandler)
 public:
  int RewardCoins = 0;

  void Start() override;
  void BuyClicked();

  static void Reflect(Reflector<FBLikeHandler>& r);

 private:
  bool bound_ = false;
};

}  // namespace kestrel
