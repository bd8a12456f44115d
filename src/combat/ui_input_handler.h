#pragma once
// Named UI actions: a control passes a name, and "AddMoney" credits 10,000 coins.
#include <string>

#include "platform/core/field_registry.h"

namespace kestrel {

class UIInputHandler : public Component {
  KESTREL_COMPONENT(UIInputHandler)
 public:
  static constexpr int kAddMoneyCoins = 10000;

  void StringName(std::string name);

  static void Reflect(Reflector<UIInputHandler>& r);
};

}  // namespace kestrel
