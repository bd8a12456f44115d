#include "menu/upgrade_guns.h"

#include "audio/audio_clip_manager.h"
#include "progress/game_enum.h"
#include "progress/saved_game.h"
#include "menu/page_handler.h"
#include "progress/shop_rules.h"
#include "platform/core/log.h"
#include "platform/store/saved_state.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace kestrel {

namespace {
void SetActive(const Ref<GameObject>& go, bool on) {
  if (GameObject* p = go.get()) p->SetActive(on);
}
void SetText(const Ref<Text>& t, const std::string& s) {
  if (Text* p = t.get()) p->text = s;
}
template <class V>
const V* At(const std::vector<V>& v, int i) {
  return i >= 0 && static_cast<size_t>(i) < v.size() ? &v[static_cast<size_t>(i)] : nullptr;
}
// The gun camera bobs this far up and back, each way over this many seconds.
constexpr float kCamBobMetres = 0.1f;
constexpr float kCamBobSeconds = 1.0f;
}  // namespace

void UpgradeGuns::Start() {
  instance = this;
  Log("upgrade Start::");
  if (GameObject* cam = upgradeGunCam.get()) {
    Vector3 p = cam->transform().localPosition();
    Tween::MoveLocalY(*cam, p.y + kCamBobMetres, kCamBobSeconds).setEase(Ease::linear).setLoopPingPong();
  }
}

// Unlike the other pages, the gun shop's balance is refreshed only here and after a purchase.
void UpgradeGuns::OnEnable() {
  instance = this;
  UpdateCoinText();
  gunPurchasedStr = SavedState::GetString(GameEnum::gunPurchased);
  PageHandler::RecordPage(PageHandler::pageTypeEnum::upgradeGuns);
  SetActive(loading, false);
  if (gunPurchasedStr == kAllOwned) {
    SetActive(selectBtn, true);
    SetActive(buyBtn, false);
  }
  ChangeBikeDetails();
  if (!SavedState::HasKey(GameEnum::latestGunUnlocked)) SavedState::SetInt(GameEnum::latestGunUnlocked, 0);
  int latest = SavedState::GetInt(GameEnum::latestGunUnlocked);
  if (latest != 0 && At(myGuns, latest)) gunIndex = latest;
  // Show exactly the gun the next level uses, with its price, controls and stats.
  ShowOnly(gunIndex);
  UpdateBrowseButtons();
  CheckBuyBtn();
  ChangeBikeDetails();
  Log("last bike unlocked :", latest);
}

void UpgradeGuns::OnDisable() {
  // Leaving on a gun that was not bought must not hand it to the next level.
  if (!OwnsItem(SavedState::GetString(GameEnum::gunPurchased), gunIndex)) gunIndex = lastOwnedIndex_;
}

void UpgradeGuns::ShowOnly(int index) {
  for (int i = 0; static_cast<size_t>(i) < myGuns.size(); ++i) SetActive(myGuns[static_cast<size_t>(i)], i == index);
}

void UpgradeGuns::UpdateBrowseButtons() {
  SetActive(previousBtn, gunIndex > 0);
  SetActive(nextBtn, gunIndex < static_cast<int>(myGuns.size()) - 1);
}

void UpgradeGuns::NextClick() {
  AudioClipManager::Play(1);
  if (gunIndex > 8) return;
  SetActive(previousBtn, true);
  ++gunIndex;
  if (auto* m = At(myGuns, gunIndex)) SetActive(*m, true);
  if (auto* m = At(myGuns, gunIndex - 1)) SetActive(*m, false);
  if (gunIndex >= static_cast<int>(myGuns.size()) - 1) SetActive(nextBtn, false);
  CheckBuyBtn();
  ChangeBikeDetails();
}

void UpgradeGuns::PreviousClick() {
  AudioClipManager::Play(1);
  if (gunIndex <= 0) return;
  SetActive(nextBtn, true);
  --gunIndex;
  Log("CarIndex", gunIndex);
  if (auto* m = At(myGuns, gunIndex)) SetActive(*m, true);
  if (auto* m = At(myGuns, gunIndex + 1)) SetActive(*m, false);
  if (gunIndex <= 0) SetActive(previousBtn, false);
  CheckBuyBtn();
  ChangeBikeDetails();
}

void UpgradeGuns::BuyButtonClick() { BuyClick(gunIndex); }

void UpgradeGuns::BuyClick(int index) {
  // The price of the gun being bought, and never twice.
  if (const int* price = At(gunCostArray, index)) gunCost = *price;
  bool owned = OwnsItem(SavedState::GetString(GameEnum::gunPurchased), index);
  if (CanSpendCoins(totalCoins, gunCost) && !owned && index >= 0 && index < 10) {
    gunPurchasedStr = WithItemOwned(gunPurchasedStr, index);
    tempLatestGunInt = index;
    SavedState::SetInt(GameEnum::latestGunUnlocked, index);
    Log("latest unlocked vehicle index::", SavedState::GetInt(GameEnum::latestGunUnlocked));
    SavedState::SetString(GameEnum::gunPurchased, gunPurchasedStr);
    gunPurchasedStr = SavedState::GetString(GameEnum::gunPurchased);
    Log("you can buy");
    totalCoins = SpendCoins(gunCost);
    Log("totalcoins after purchase::", totalCoins);
    UpdateCoinText();
    gunUnlockCheck(index);
  }
  Log("vehicleString::", SavedState::GetString(GameEnum::gunPurchased));
}

void UpgradeGuns::SelectClick() {
  if (PageHandler* h = PageHandler::instance.get()) h->Open_LevelSelection();
}

void UpgradeGuns::ShareClick() {
  Log("Share");
  SavedState::SetString(GameEnum::isShareDone, "true");
}

void UpgradeGuns::UpdateCoinText() {
  totalCoins = SavedState::GetInt(GameEnum::totalCoins);
  SetText(totalCoinsText, std::to_string(totalCoins));
  Log("totalcoins::", totalCoins);
}

void UpgradeGuns::CheckBuyBtn() {
  if (const int* price = At(gunCostArray, gunIndex)) gunCost = *price;
  SetText(priceText, std::to_string(gunCost));
  gunUnlockCheck(gunIndex);
}

bool UpgradeGuns::gunUnlockCheck(int index) {
  gunPurchasedStr = SavedState::GetString(GameEnum::gunPurchased);
  bool has = OwnsItem(gunPurchasedStr, index);
  if (has) {
    Log("index in car unlockcheck is ::", index);
    Log("index in car unlockcheck is ::", index);
  } else {
    Log("index in car unlockcheck else is ::", index);
  }
  SetActive(selectBtn, has);
  SetActive(buyBtn, !has);
  if (has && index == gunIndex) lastOwnedIndex_ = index;
  return has;
}

void UpgradeGuns::ChangeBikeDetails() {
  if (bikeSpeed.empty()) return;
  if (auto* s = At(bikeSpeed, gunIndex)) SetText(bikeSpeedTxt, *s);
  if (auto* s = At(bikeGrip, gunIndex)) SetText(bikeGripTxt, *s);
  if (auto* s = At(bikePower, gunIndex)) SetText(gunPowerTxt, *s);
  if (auto* s = At(gunRange, gunIndex)) SetText(gunRangeTxt, *s);
}

void UpgradeGuns::NextBtnInteractableTrue() {
  if (GameObject* go = nextBtn.get())
    if (Button* b = go->GetComponent<Button>()) b->interactable = true;
}

void UpgradeGuns::PreviousBtnInteractableTrue() {
  if (GameObject* go = previousBtn.get())
    if (Button* b = go->GetComponent<Button>()) b->interactable = true;
}

void UpgradeGuns::Reflect(Reflector<UpgradeGuns>& r) {
  r.StaticField("instance", &UpgradeGuns::instance)
      .StaticField("gunIndex", &UpgradeGuns::gunIndex)
      .Field("myGuns", &UpgradeGuns::myGuns)
      .Field("nextBtn", &UpgradeGuns::nextBtn)
      .Field("previousBtn", &UpgradeGuns::previousBtn)
      .Field("selectBtn", &UpgradeGuns::selectBtn)
      .Field("buyBtn", &UpgradeGuns::buyBtn)
      .Field("priceText", &UpgradeGuns::priceText)
      .Field("gunCost", &UpgradeGuns::gunCost)
      .Field("gunCostArray", &UpgradeGuns::gunCostArray)
      .Field("totalCoinsText", &UpgradeGuns::totalCoinsText)
      .Field("totalCoins", &UpgradeGuns::totalCoins)
      .Field("gunPurchasedStr", &UpgradeGuns::gunPurchasedStr)
      .Field("loading", &UpgradeGuns::loading)
      .Field("upgradeGunCam", &UpgradeGuns::upgradeGunCam)
      .Field("bikeSpeedTxt", &UpgradeGuns::bikeSpeedTxt)
      .Field("bikeGripTxt", &UpgradeGuns::bikeGripTxt)
      .Field("gunPowerTxt", &UpgradeGuns::gunPowerTxt)
      .Field("gunRangeTxt", &UpgradeGuns::gunRangeTxt)
      .Field("bikeSpeed", &UpgradeGuns::bikeSpeed)
      .Field("bikeGrip", &UpgradeGuns::bikeGrip)
      .Field("bikePower", &UpgradeGuns::bikePower)
      .Field("gunRange", &UpgradeGuns::gunRange)
      .Field("tempLatestGunInt", &UpgradeGuns::tempLatestGunInt)
      .Method("NextClick", &UpgradeGuns::NextClick)
      .Method("PreviousClick", &UpgradeGuns::PreviousClick)
      .Method("BuyButtonClick", &UpgradeGuns::BuyButtonClick)
      .Method("BuyClick", &UpgradeGuns::BuyClick)
      .Method("SelectClick", &UpgradeGuns::SelectClick)
      .Method("ShareClick", &UpgradeGuns::ShareClick)
      .Method("UpdateCoinText", &UpgradeGuns::UpdateCoinText)
      .Method("CheckBuyBtn", &UpgradeGuns::CheckBuyBtn)
      .Method("gunUnlockCheck", &UpgradeGuns::gunUnlockCheck)
      .Method("ChangeBikeDetails", &UpgradeGuns::ChangeBikeDetails)
      .Method("NextBtnInteractableTrue", &UpgradeGuns::NextBtnInteractableTrue)
      .Method("PreviousBtnInteractableTrue", &UpgradeGuns::PreviousBtnInteractableTrue);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::UpgradeGuns)
