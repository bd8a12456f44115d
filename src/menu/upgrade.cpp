#include "menu/upgrade.h"

#include "audio/audio_clip_manager.h"
#include "progress/game_enum.h"
#include "menu/page_handler.h"
#include "progress/saved_game.h"
#include "progress/shop_rules.h"
#include "platform/core/log.h"
#include "platform/store/saved_state.h"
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
}  // namespace

void Upgrade::Start() {
  instance = this;
  Log("upgrade Start::");
}

void Upgrade::OnEnable() {
  instance = this;
  CoinLabels::Add(*this);
  UpdateCoinText();
  vehiclePurchasedStr = SavedState::GetString(GameEnum::vehiclePurchased);
  PageHandler::RecordPage(PageHandler::pageTypeEnum::upgrade);
  SetActive(loading, false);
  if (vehiclePurchasedStr == kAllOwned) {
    SetActive(selectBtn, true);
    SetActive(buyBtn, false);
  }
  ChangeBikeDetails();
  if (!SavedState::HasKey(GameEnum::latestBikeUnlocked)) SavedState::SetInt(GameEnum::latestBikeUnlocked, 0);
  int latest = SavedState::GetInt(GameEnum::latestBikeUnlocked);
  if (latest != 0 && At(myCars, latest)) carIndex = latest;
  // Show exactly the bike the next level uses, with its price, controls and stats.
  ShowOnly(carIndex);
  UpdateBrowseButtons();
  CheckBuyBtn();
  ChangeBikeDetails();
  Log("last bike unlocked :", latest);
}

void Upgrade::OnDisable() {
  // Leaving on a bike that was not bought must not hand it to the next level.
  if (!OwnsItem(SavedState::GetString(GameEnum::vehiclePurchased), carIndex)) carIndex = lastOwnedIndex_;
}

void Upgrade::ShowOnly(int index) {
  for (int i = 0; static_cast<size_t>(i) < myCars.size(); ++i) SetActive(myCars[static_cast<size_t>(i)], i == index);
}

void Upgrade::UpdateBrowseButtons() {
  SetActive(previousBtn, carIndex > 0);
  SetActive(nextBtn, carIndex < static_cast<int>(myCars.size()) - 1);
}

void Upgrade::NextClick() {
  AudioClipManager::Play(1);
  if (carIndex >= 9) return;
  SetActive(previousBtn, true);
  ++carIndex;
  if (auto* m = At(myCars, carIndex)) SetActive(*m, true);
  if (auto* m = At(myCars, carIndex - 1)) SetActive(*m, false);
  if (carIndex >= static_cast<int>(myCars.size()) - 1) SetActive(nextBtn, false);
  CheckBuyBtn();
  ChangeBikeDetails();
}

void Upgrade::PreviousClick() {
  AudioClipManager::Play(1);
  if (carIndex <= 0) return;
  SetActive(nextBtn, true);
  --carIndex;
  if (auto* m = At(myCars, carIndex)) SetActive(*m, true);
  if (auto* m = At(myCars, carIndex + 1)) SetActive(*m, false);
  if (carIndex <= 0) SetActive(previousBtn, false);
  CheckBuyBtn();
  ChangeBikeDetails();
}

void Upgrade::BuyButtonClick() { BuyClick(carIndex); }

void Upgrade::BuyClick(int index) {
  // The price of the bike being bought, and never twice.
  if (const int* price = At(vehicleCostArray, index)) vehicleCost = *price;
  bool owned = OwnsItem(SavedState::GetString(GameEnum::vehiclePurchased), index);
  if (CanSpendCoins(totalCoins, vehicleCost) && !owned && index >= 0 && index < 10) {
    vehiclePurchasedStr = WithItemOwned(vehiclePurchasedStr, index);
    tempLatestBikeInt = index;
    SavedState::SetInt(GameEnum::latestBikeUnlocked, index);
    Log("latest unlocked vehicle index::", SavedState::GetInt(GameEnum::latestBikeUnlocked));
    SavedState::SetString(GameEnum::vehiclePurchased, vehiclePurchasedStr);
    vehiclePurchasedStr = SavedState::GetString(GameEnum::vehiclePurchased);
    Log("you can buy");
    totalCoins = SpendCoins(vehicleCost);
    Log("totalcoins after purchase::", totalCoins);
    UpdateCoinText();
    CarUnlockCheck(index);
  }
  Log("vehicleString::", SavedState::GetString(GameEnum::vehiclePurchased));
}

void Upgrade::SelectClick() {
  if (PageHandler* h = PageHandler::instance.get()) h->Open_LevelSelection();
}

void Upgrade::ShareClick() {
  Log("Share");
  SavedState::SetString(GameEnum::isShareDone, "true");
}

void Upgrade::UpdateCoinText() {
  totalCoins = SavedState::GetInt(GameEnum::totalCoins);
  SetText(totalCoinsText, std::to_string(totalCoins));
  Log("totalcoins::", totalCoins);
}

void Upgrade::CheckBuyBtn() {
  if (const int* price = At(vehicleCostArray, carIndex)) vehicleCost = *price;
  SetText(priceText, std::to_string(vehicleCost));
  CarUnlockCheck(carIndex);
}

bool Upgrade::CarUnlockCheck(int index) {
  std::string owned = SavedState::GetString(GameEnum::vehiclePurchased);
  Log("vehicleString::", owned);
  vehiclePurchasedStr = owned;
  bool has = OwnsItem(owned, index);
  SetActive(selectBtn, has);
  SetActive(buyBtn, !has);
  if (has && index == carIndex) lastOwnedIndex_ = index;
  return has;
}

void Upgrade::ChangeBikeDetails() {
  if (bikeSpeed.empty()) return;
  if (auto* s = At(bikeSpeed, carIndex)) SetText(bikeSpeedTxt, *s);
  if (auto* s = At(bikeGrip, carIndex)) SetText(bikeGripTxt, *s);
  if (auto* s = At(bikePower, carIndex)) SetText(bikePowerTxt, *s);
  if (auto* s = At(gunRange, carIndex)) SetText(gunRangeTxt, *s);
}

void Upgrade::NextBtnInteractableTrue() {
  if (GameObject* go = nextBtn.get())
    if (Button* b = go->GetComponent<Button>()) b->interactable = true;
}

void Upgrade::PreviousBtnInteractableTrue() {
  if (GameObject* go = previousBtn.get())
    if (Button* b = go->GetComponent<Button>()) b->interactable = true;
}

void Upgrade::LightsOn() { SetActive(lights, true); }

void Upgrade::LightsOff() { SetActive(lights, false); }

void Upgrade::Reflect(Reflector<Upgrade>& r) {
  r.StaticField("instance", &Upgrade::instance)
      .StaticField("carIndex", &Upgrade::carIndex)
      .Field("myCars", &Upgrade::myCars)
      .Field("nextBtn", &Upgrade::nextBtn)
      .Field("previousBtn", &Upgrade::previousBtn)
      .Field("selectBtn", &Upgrade::selectBtn)
      .Field("buyBtn", &Upgrade::buyBtn)
      .Field("priceText", &Upgrade::priceText)
      .Field("vehicleCost", &Upgrade::vehicleCost)
      .Field("vehicleCostArray", &Upgrade::vehicleCostArray)
      .Field("totalCoinsText", &Upgrade::totalCoinsText)
      .Field("totalCoins", &Upgrade::totalCoins)
      .Field("vehiclePurchasedStr", &Upgrade::vehiclePurchasedStr)
      .Field("loading", &Upgrade::loading)
      .Field("lights", &Upgrade::lights)
      .Field("bikeSpeedTxt", &Upgrade::bikeSpeedTxt)
      .Field("bikeGripTxt", &Upgrade::bikeGripTxt)
      .Field("bikePowerTxt", &Upgrade::bikePowerTxt)
      .Field("gunRangeTxt", &Upgrade::gunRangeTxt)
      .Field("bikeSpeed", &Upgrade::bikeSpeed)
      .Field("bikeGrip", &Upgrade::bikeGrip)
      .Field("bikePower", &Upgrade::bikePower)
      .Field("gunRange", &Upgrade::gunRange)
      .Field("tempLatestBikeInt", &Upgrade::tempLatestBikeInt)
      .Method("NextClick", &Upgrade::NextClick)
      .Method("PreviousClick", &Upgrade::PreviousClick)
      .Method("BuyButtonClick", &Upgrade::BuyButtonClick)
      .Method("BuyClick", &Upgrade::BuyClick)
      .Method("SelectClick", &Upgrade::SelectClick)
      .Method("ShareClick", &Upgrade::ShareClick)
      .Method("UpdateCoinText", &Upgrade::UpdateCoinText)
      .Method("CheckBuyBtn", &Upgrade::CheckBuyBtn)
      .Method("CarUnlockCheck", &Upgrade::CarUnlockCheck)
      .Method("ChangeBikeDetails", &Upgrade::ChangeBikeDetails)
      .Method("NextBtnInteractableTrue", &Upgrade::NextBtnInteractableTrue)
      .Method("PreviousBtnInteractableTrue", &Upgrade::PreviousBtnInteractableTrue)
      .Method("LightsOn", &Upgrade::LightsOn)
      .Method("LightsOff", &Upgrade::LightsOff);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::Upgrade)
