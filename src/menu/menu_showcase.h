#pragma once
// The main menu page's turntable: while the page shows, the bike the next level uses stands
// on it (the bike shop's own display set belongs to the shop and stays hidden). The set's
// Turntable turns it.
#include <vector>

#include "platform/core/field_registry.h"

namespace kestrel {

class MenuShowcase : public Component {
  KESTREL_COMPONENT(MenuShowcase)
 public:
  Ref<GameObject> root;                 // on the turntable, shown with the page
  std::vector<Ref<GameObject>> models;  // one per bike, in shop order

  void OnEnable() override;
  void OnDisable() override;

  // The bike shown now, -1 for none.
  int shown() const;

  static void Reflect(Reflector<MenuShowcase>& r);
};

}  // namespace kestrel
