#pragma once
// What the bike shop and the gun shop do alike: browse the items, show price and stats, open
// on the last purchase, buy with coins and never hand an unbought item to the level. Each shop
// keeps its own fields, names and log lines; it lends them to a ShopCore for the shared steps.
#include <string>
#include <vector>

#include "platform/core/game_object.h"

namespace kestrel {

class Text;

// The shop page's own fields, by reference.
struct ShopView {
  int& index;                               // the item shown (the hand-over index)
  std::vector<Ref<GameObject>>& models;     // display models, one per item
  Ref<GameObject>& nextBtn;
  Ref<GameObject>& previousBtn;
  Ref<GameObject>& selectBtn;
  Ref<GameObject>& buyBtn;
  Ref<Text>& priceText;
  int& cost;                                // price of the item shown or being bought
  std::vector<int>& costs;                  // one price per item: the item count
  Ref<Text>& totalCoinsText;
  int& totalCoins;                          // the balance the shop read last
  std::string& purchased;                   // copy of the owned set
  Ref<GameObject>& loading;
  Ref<Text>* statTexts[4];                  // the four stat labels ...
  std::vector<std::string>* statColumns[4]; // ... and their texts per item
  Ref<Text>& nameText;                      // the name of the item shown ...
  std::vector<std::string>& names;          // ... from the item records
  int& lastBought;                          // index of the purchase made on this page
  int& lastOwnedIndex;                      // the owned item shown last
  const std::string& ownedKey;              // saved owned set
  const std::string& latestKey;             // saved index of the last purchase
  int& selectedIndex;                       // the item picked: ridden in with, or SELECT pressed
  Ref<Text>& noteText;                      // says why a purchase was refused
};

class ShopCore {
 public:
  explicit ShopCore(ShopView view) : v_(view) {}

  // Items on sale: one per price.
  int ItemCount() const { return static_cast<int>(v_.costs.size()); }

  // The page opens: every step but the page's own (coin-label registration, page record).
  // Returns the saved last purchase.
  int Open();
  // The page closes: an item not bought is not handed to the next level.
  void Close();

  void ShowOnly(int index);
  void UpdateBrowseButtons();
  // One item on or back; false when there is none (nothing changes).
  bool Next();
  bool Previous();
  // Buys `index` when the balance covers its price and it is not owned; true when bought.
  bool Buy(int index);
  // Refreshes the balance label from the store.
  void RefreshCoins();
  // Shows the price of the item shown.
  void ShowPrice();
  // Shows select or buy for `index`; true when it is owned. An owned item shown reads
  // "SELECTED" or "OWNED" where its price stood.
  bool ShowOwned(int index);
  // The item shown becomes the picked one.
  void Select();
  // After a refused purchase: when the balance fell short, says so by the price and shakes
  // it; true in that case.
  bool RefuseForCoins(int index);
  // The name and stat texts of the item shown.
  void ShowStats();

 private:
  void ShowCoinIcon(bool on);
  ShopView v_;
};

}  // namespace kestrel
