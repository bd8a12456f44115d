#pragma once
// On a button: a click subscribes to the maker's channel and pays `RewardCoins` two seconds later.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class YoutubeSubscribeHandler : public Component {
  KESTREL_COMPONENT(YoutubeSubscribeHandler)
 public:
  int RewardCoins = 0;

  void Start() override;
  void BuyClicked();

  static void Reflect(Reflector<YoutubeSubscribeHandler>& r);

 private:
  bool bound_ = false;
};

}  // namespace kestrel
