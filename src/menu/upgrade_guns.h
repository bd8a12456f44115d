#pragma once
// The gun shop: browse, buy and pick one of the ten guns, like the bike shop, with the gun
// keys of the saved state. The gun shown is the next level's gun; its index is class-wide
// so the game scene reads it after the menu scene is gone.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "progress/hand_over.h"
#include "menu/shop_core.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class Text;

class UpgradeGuns : public Component {
  KESTREL_COMPONENT(UpgradeGuns)
 public:
  static inline Ref<UpgradeGuns> instance;
  // Index of the gun shown now (from 0); read by the level set-up.
  static inline int& gunIndex = HandOver::gunIndex;

  std::vector<Ref<GameObject>> myGuns;
  Ref<GameObject> nextBtn, previousBtn, selectBtn, buyBtn;
  Ref<Text> priceText;
  Ref<Text> priceNote;  // why a purchase was refused, by the price
  int gunCost = 0;
  std::vector<int> gunCostArray;
  Ref<Text> totalCoinsText;
  int totalCoins = 0;  // copy of the saved balance, used for the price check
  std::string gunPurchasedStr;
  Ref<GameObject> loading;
  Ref<Text> bikeSpeedTxt, bikeGripTxt, gunPowerTxt, gunRangeTxt;
  std::vector<std::string> bikeSpeed, bikeGrip;
  std::vector<std::string> bikePower{"410 HP", "460 HP", "510 HP", "310 HP", "450 HP",
                                     "510 HP", "480 HP", "540 HP", "680 HP", "476 HP"};
  std::vector<std::string> gunRange;
  Ref<Text> gunNameTxt;                  // the name of the gun shown ...
  std::vector<std::string> gunNames;     // ... one per gun record
  int tempLatestGunInt = 0;

  // A new shop per menu scene starts on gun 0.
  UpgradeGuns() { gunIndex = 0; }

  // The gun display camera, bobbing once the page has started.
  Ref<GameObject> upgradeGunCam;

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
  bool gunUnlockCheck(int index);
  void ChangeBikeDetails();
  void NextBtnInteractableTrue();
  void PreviousBtnInteractableTrue();

  // This page's fields as the shared shop steps see them.
  ShopView View();

  static void Reflect(Reflector<UpgradeGuns>& r);

 private:
  ShopCore Core() { return ShopCore(View()); }
  // The owned gun shown last; the shop falls back to it when left on a gun not bought.
  int lastOwnedIndex_ = 0;
  int selectedIndex_ = 0;  // the item picked (see ShopView::selectedIndex)
};

}  // namespace kestrel
