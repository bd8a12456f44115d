#pragma once
// The one builder of the two shop pages (bikes and guns): title, back button, coin bar, the
// stats panel, browse, price, buy, select and share controls and the loading cover, wired to
// the shop's fields and operations.
#include <functional>
#include <string>
#include <vector>

#include "menu/shop_core.h"
#include "progress/shop_catalog.h"

namespace kestrel {

class PageHandler;

struct ShopPageSpec {
  std::string title;          // "BIKES"
  std::string statNames[2];   // captions of the first two stats; then POWER and RANGE
  std::function<void()> next, previous, buy, select, share;
};

// Builds the page's widgets under `page` and fills the shop's fields through `shop`: the
// widgets, the display models and the prices and stat texts of `items`.
void BuildShopPage(GameObject& page, const ShopPageSpec& spec, ShopView shop, const ShopCatalog& items,
                   std::vector<Ref<GameObject>> models, Ref<PageHandler> handler);

}  // namespace kestrel
