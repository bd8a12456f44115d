#pragma once
// On a button: a click shares the game and pays `RewardCoins` two seconds later.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class FBShareHandler : public Component {
  KESTREL_COMPONENT(FBShareHandler)
 public:
  int RewardCoins = 0;

  void Start() override;
  void BuyClicked();

  static void Reflect(Reflector<FBShareHandler>& r);

 private:
  bool bound_ = false;
};

}  // namespace kestrel
