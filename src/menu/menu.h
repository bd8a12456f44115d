#pragma once
// The main menu page: shows the coin balance.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class Text;

class Menu : public Component {
  KESTREL_COMPONENT(Menu)
 public:
  static inline Ref<Menu> instance;
  Ref<Text> totalCoinsText;

  void Awake() override;
  void OnEnable() override;
  void UpdateCoinText();

  static void Reflect(Reflector<Menu>& r);
};

}  // namespace kestrel
