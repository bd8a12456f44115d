/*
 * Drives the bike shop page by lending its fields to a short-lived ShopCore, which does the
 * browsing, pricing and buying. Because the core works through references, its changes land
 * directly in this component and in the class-wide carIndex. Opening the page, or a step to
 * another bike, is followed by CheckBuyBtn and ChangeBikeDetails, which redraw price, buttons and
 * stats for the new index. Buying goes through BuyClick, which either refreshes the balance and
 * buttons or shows why the coins fell short.
 */
#include "menu/upgrade.h"

#include "audio/audio_clip_manager.h"
#include "progress/game_enum.h"
#include "menu/page_handler.h"
#include "progress/saved_game.h"
#include "platform/core/log.h"
#include "platform/store/saved_state.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace kestrel {

// The values are matched to ShopView's fields by position, so the order here must follow the
// struct. Neighbours such as the four button refs share a type, and swapping two of them would
// still compile. The label and column lists must also agree with each other: speed, grip, power,
// range.
ShopView Upgrade::View() {
  return ShopView{carIndex,         myCars,        nextBtn,
                  previousBtn,      selectBtn,     buyBtn,
                  priceText,        vehicleCost,   vehicleCostArray,
                  totalCoinsText,   totalCoins,    vehiclePurchasedStr,
                  loading,          {&bikeSpeedTxt, &bikeGripTxt, &bikePowerTxt, &gunRangeTxt},
                  {&bikeSpeed, &bikeGrip, &bikePower, &gunRange},
                  bikeNameTxt,      bikeNames,
                  tempLatestBikeInt, lastOwnedIndex_, GameEnum::vehiclePurchased,
                  GameEnum::latestBikeUnlocked, selectedIndex_, priceNote};
}

void Upgrade::Start() {
  instance = this;
  Log("upgrade Start::");
}

void Upgrade::OnEnable() {
  instance = this;
  CoinLabels::Add(*this);
  PageHandler::RecordPage(PageHandler::pageTypeEnum::upgrade);
  // Open can move carIndex to the last purchase, so it has to run before the two redraw calls that
  // read the index.
  const int latest = Core().Open();
  CheckBuyBtn();
  ChangeBikeDetails();
  Log("last bike unlocked :", latest);
}

// May change carIndex: a bike that is not owned is replaced by lastOwnedIndex_.
void Upgrade::OnDisable() { Core().Close(); }

void Upgrade::NextClick() {
  AudioClipManager::Play(1);
  // At the end of the list the index has not moved, so there is nothing to redraw; the click sound
  // has played all the same.
  if (!Core().Next()) return;
  CheckBuyBtn();
  ChangeBikeDetails();
}

void Upgrade::PreviousClick() {
  AudioClipManager::Play(1);
  if (!Core().Previous()) return;
  CheckBuyBtn();
  ChangeBikeDetails();
}

void Upgrade::BuyButtonClick() { BuyClick(carIndex); }

// After a purchase the balance label is read back from the store and the buy button gives way to
// select. After a failure, RefuseForCoins shows a note only if coins were short; for a bike
// already owned it does nothing.
void Upgrade::BuyClick(int index) {
  if (Core().Buy(index)) {
    UpdateCoinText();
    CarUnlockCheck(index);
  } else {
    Core().RefuseForCoins(index);
  }
  Log("vehicleString::", SavedState::GetString(GameEnum::vehiclePurchased));
}

// Select ignores a bike that is not owned, and the level page opens either way. Without a
// PageHandler the pick is still kept.
void Upgrade::SelectClick() {
  Core().Select();
  if (PageHandler* h = PageHandler::instance.get()) h->Open_LevelSelection();
}

void Upgrade::ShareClick() {
  Log("Share");
  // Stored as the text "true", so a reader has to fetch a string and compare it.
  SavedState::SetString(GameEnum::isShareDone, "true");
}

void Upgrade::UpdateCoinText() { Core().RefreshCoins(); }

// The order matters: ShowPrice writes the number, then the ownership check may put "SELECTED" or
// "OWNED" over it.
void Upgrade::CheckBuyBtn() {
  Core().ShowPrice();
  CarUnlockCheck(carIndex);
}

bool Upgrade::CarUnlockCheck(int index) {
  const bool has = Core().ShowOwned(index);
  // ShowOwned has just reloaded this string from the store through the view's reference.
  Log("vehicleString::", vehiclePurchasedStr);
  return has;
}

void Upgrade::ChangeBikeDetails() { Core().ShowStats(); }

// Affects only whether the button responds; ShopCore shows and hides it separately through
// SetActive.
void Upgrade::NextBtnInteractableTrue() {
  if (GameObject* go = nextBtn.get())
    if (Button* b = go->GetComponent<Button>()) b->interactable = true;
}

void Upgrade::PreviousBtnInteractableTrue() {
  if (GameObject* go = previousBtn.get())
    if (Button* b = go->GetComponent<Button>()) b->interactable = true;
}

void Upgrade::LightsOn() {
  if (GameObject* go = lights.get()) go->SetActive(true);
}

void Upgrade::LightsOff() {
  if (GameObject* go = lights.get()) go->SetActive(false);
}

// The quoted names are independent of the C++ ones, so renaming a member does not rename its entry
// here. lastOwnedIndex_ and selectedIndex_ are not registered.
void Upgrade::Reflect(Reflector<Upgrade>& r) {
  r.StaticField("instance", &Upgrade::instance)
      .StaticField("carIndex", &Upgrade::carIndex)
      .Field("myCars", &Upgrade::myCars)
      .Field("nextBtn", &Upgrade::nextBtn)
      .Field("previousBtn", &Upgrade::previousBtn)
      .Field("selectBtn", &Upgrade::selectBtn)
      .Field("buyBtn", &Upgrade::buyBtn)
      .Field("priceText", &Upgrade::priceText)
      .Field("priceNote", &Upgrade::priceNote)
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
      .Field("bikeNameTxt", &Upgrade::bikeNameTxt)
      .Field("bikeNames", &Upgrade::bikeNames)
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
