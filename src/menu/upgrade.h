#pragma once
// The bike shop: browse the ten bikes, see stats and price, buy with coins, pick the bike
// to ride. The bike shown is the next level's bike; its index is class-wide so the game
// scene reads it after the menu scene is gone.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "progress/hand_over.h"
#include "menu/shop_core.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class Text;

class Upgrade : public Component {
  KESTREL_COMPONENT(Upgrade)
 public:
  static inline Ref<Upgrade> instance;
  // Index of the bike shown now (from 0); read by the level set-up.
  static inline int& carIndex = HandOver::bikeIndex;

  std::vector<Ref<GameObject>> myCars;
  Ref<GameObject> nextBtn, previousBtn, selectBtn, buyBtn;
  Ref<Text> priceText;
  Ref<Text> priceNote;  // why a purchase was refused, by the price
  int vehicleCost = 0;
  std::vector<int> vehicleCostArray;
  Ref<Text> totalCoinsText;
  int totalCoins = 0;  // copy of the saved balance, used for the price check
  std::string vehiclePurchasedStr;
  Ref<GameObject> loading;
  Ref<GameObject> lights;
  Ref<Text> bikeSpeedTxt, bikeGripTxt, bikePowerTxt, gunRangeTxt;
  std::vector<std::string> bikeSpeed, bikeGrip;
  std::vector<std::string> bikePower{"410 HP", "460 HP", "510 HP", "310 HP", "450 HP",
                                     "510 HP", "480 HP", "540 HP", "680 HP", "476 HP"};
  std::vector<std::string> gunRange;
  Ref<Text> bikeNameTxt;                 // the name of the bike shown ...
  std::vector<std::string> bikeNames;    // ... one per bike record
  int tempLatestBikeInt = 0;

  // A new shop per menu scene starts on bike 0.
  Upgrade() { carIndex = 0; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void NextClick();
  void PreviousClick();
  void BuyButtonClick();
  void BuyClick(int index);
  void SelectClick();
  void ShareClick();
  void UpdateCoinText();
  void CheckBuyBtn();
  bool CarUnlockCheck(int index);
  void ChangeBikeDetails();
  void NextBtnInteractableTrue();
  void PreviousBtnInteractableTrue();
  void LightsOn();
  void LightsOff();

  // This page's fields as the shared shop steps see them.
  ShopView View();

  static void Reflect(Reflector<Upgrade>& r);

 private:
  ShopCore Core() { return ShopCore(View()); }
  // The owned bike shown last; the shop falls back to it when left on a bike not bought.
  int lastOwnedIndex_ = 0;
  int selectedIndex_ = 0;  // the item picked (see ShopView::selectedIndex)
};

}  // namespace kestrel
