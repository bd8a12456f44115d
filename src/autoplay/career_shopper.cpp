#include "autoplay/career_shopper.h"

#include "progress/game_enum.h"
#include "menu/level_selection.h"
#include "menu/page_handler.h"
#include "progress/shop_rules.h"
#include "menu/upgrade.h"
#include "menu/upgrade_guns.h"
#include "platform/core/log.h"
#include "platform/store/saved_state.h"

namespace kestrel {

namespace {

// What differs between the two shops, for the one shopping routine below.
template <class Shop>
struct CareerShop;

template <>
struct CareerShop<Upgrade> {
  static Upgrade* Page() { return Upgrade::instance.get(); }
  static int& Index() { return Upgrade::carIndex; }
  static const std::vector<int>& Prices(Upgrade& s) { return s.vehicleCostArray; }
  static const std::string& OwnedKey() { return GameEnum::vehiclePurchased; }
  static int Count(Upgrade& s) { return static_cast<int>(s.myCars.size()); }
};

template <>
struct CareerShop<UpgradeGuns> {
  static UpgradeGuns* Page() { return UpgradeGuns::instance.get(); }
  static int& Index() { return UpgradeGuns::gunIndex; }
  static const std::vector<int>& Prices(UpgradeGuns& s) { return s.gunCostArray; }
  static const std::string& OwnedKey() { return GameEnum::gunPurchased; }
  static int Count(UpgradeGuns& s) { return static_cast<int>(s.myGuns.size()); }
};

// Browses with the shop's next and previous operations until `index` shows.
template <class Shop>
bool BrowseTo(Shop& shop, int index) {
  using V = CareerShop<Shop>;
  for (int guard = 0; V::Index() != index && guard < 2 * V::Count(shop) + 2; ++guard) {
    if (V::Index() < index)
      shop.NextClick();
    else
      shop.PreviousClick();
  }
  return V::Index() == index;
}

// Buys the dearest item better than the best owned that the balance covers, then shows the
// best item owned. Returns the
// index bought (-1 for none); `chosen` gets the index the next level uses.
template <class Shop>
int ShopForBest(Shop& shop, int& chosen, int& spent) {
  using V = CareerShop<Shop>;
  const std::vector<int>& prices = V::Prices(shop);
  const int count = std::min(V::Count(shop), static_cast<int>(prices.size()));
  auto bestOwned = [&] {
    int best = 0;
    const std::string owned = SavedState::GetString(V::OwnedKey());
    for (int i = 0; i < count; ++i)
      if (OwnsItem(owned, i)) best = i;
    return best;
  };
  int bought = -1;
  // Only an upgrade on the best one owned is worth the coins.
  for (int i = count - 1; i > bestOwned(); --i) {
    if (prices[static_cast<size_t>(i)] > shop.totalCoins) continue;
    if (!BrowseTo(shop, i)) break;
    const int before = SavedState::GetInt(GameEnum::totalCoins);
    shop.BuyButtonClick();
    if (OwnsItem(SavedState::GetString(V::OwnedKey()), i)) {
      bought = i;
      spent += before - SavedState::GetInt(GameEnum::totalCoins);
    }
    break;
  }
  BrowseTo(shop, bestOwned());
  chosen = V::Index();
  return bought;
}

}  // namespace

CareerVisit VisitMenuBeforeLevel(int level) {
  CareerVisit visit;
  PageHandler* pages = PageHandler::instance.get();
  if (!pages) {
    visit.error = "the menu has no page handler";
    return visit;
  }
  pages->Open_Upgrade();
  if (Upgrade* bikes = Upgrade::instance.get())
    visit.boughtBike = ShopForBest(*bikes, visit.bike, visit.coinsSpent);
  else
    visit.error = "the menu has no bike shop";
  pages->Open_UpgradeGuns();
  UpgradeGuns* guns = UpgradeGuns::instance.get();
  if (guns)
    visit.boughtGun = ShopForBest(*guns, visit.gun, visit.coinsSpent);
  else if (visit.error.empty())
    visit.error = "the menu has no gun shop";
  // The shop's select control goes on to level selection, as a player's tap would.
  if (guns)
    guns->SelectClick();
  else
    pages->Open_LevelSelection();
  LevelSelection* selection = LevelSelection::instance.get();
  if (!selection) {
    if (visit.error.empty()) visit.error = "the menu has no level selection";
    return visit;
  }
  selection->SelectLevel(level);
  visit.levelStarted = LevelSelection::levelNumber == level && selection->loadingPage &&
                       selection->loadingPage->activeInHierarchy();
  Log("Career: before level ", level, " bought bike ", visit.boughtBike, " and gun ", visit.boughtGun, " for ",
      visit.coinsSpent, " coins; riding bike ", visit.bike, " with gun ", visit.gun);
  return visit;
}

}  // namespace kestrel
