/*
 * Drives the gun shop page in the same way as the bike page, with its own index, prices and save
 * keys behind a ShopCore built for each call. Opening the page or stepping to another gun changes
 * gunIndex first, and then CheckBuyBtn and ChangeBikeDetails redraw price, buttons and stats from
 * it. BuyClick either completes a purchase and refreshes the page or lets the core explain a lack
 * of coins. Start also sets the gun camera bobbing, which runs apart from the shop steps.
 */
#include "menu/upgrade_guns.h"

#include "audio/audio_clip_manager.h"
#include "progress/game_enum.h"
#include "progress/saved_game.h"
#include "menu/page_handler.h"
#include "platform/core/log.h"
#include "platform/store/saved_state.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace kestrel {

namespace {
// The gun camera bobs this far up and back, each way over this many seconds.
constexpr float kCamBobMetres = 0.1f;
// One way only, so a full bob up and back down takes two seconds.
constexpr float kCamBobSeconds = 1.0f;
}  // namespace

// Matched to ShopView by position, so the order must follow that struct; swapping two fields of
// one type would compile and mix them up. The third stat pairs the label gunPowerTxt with the
// column bikePower. The two GameEnum keys are the gun ones, which keeps gun purchases apart from
// bike purchases in the store.
ShopView UpgradeGuns::View() {
  return ShopView{gunIndex,         myGuns,        nextBtn,
                  previousBtn,      selectBtn,     buyBtn,
                  priceText,        gunCost,       gunCostArray,
                  totalCoinsText,   totalCoins,    gunPurchasedStr,
                  loading,          {&bikeSpeedTxt, &bikeGripTxt, &gunPowerTxt, &gunRangeTxt},
                  {&bikeSpeed, &bikeGrip, &bikePower, &gunRange},
                  gunNameTxt,       gunNames,
                  tempLatestGunInt, lastOwnedIndex_, GameEnum::gunPurchased,
                  GameEnum::latestGunUnlocked, selectedIndex_, priceNote};
}

void UpgradeGuns::Start() {
  instance = this;
  Log("upgrade Start::");
  if (GameObject* cam = upgradeGunCam.get()) {
    // The bob is measured from the height at which the camera was placed: from a local y of 1.0 it
    // moves to 1.1 and back, without end. Only y is animated, so the tween leaves x and z free.
    Vector3 p = cam->transform().localPosition();
    Tween::MoveLocalY(*cam, p.y + kCamBobMetres, kCamBobSeconds).setEase(Ease::linear).setLoopPingPong();
  }
}

// Unlike the other pages, the gun shop's balance is refreshed only here and after a purchase.
void UpgradeGuns::OnEnable() {
  instance = this;
  PageHandler::RecordPage(PageHandler::pageTypeEnum::upgradeGuns);
  // Comes before the redraw calls because it may set gunIndex to the last gun bought; drawn
  // earlier, the price and stats would belong to another gun.
  const int latest = Core().Open();
  CheckBuyBtn();
  ChangeBikeDetails();
  Log("last bike unlocked :", latest);
}

// Closing on a gun that is not owned sets gunIndex back to lastOwnedIndex_, the owned gun shown
// last.
void UpgradeGuns::OnDisable() { Core().Close(); }

void UpgradeGuns::NextClick() {
  AudioClipManager::Play(1);
  // False means the last gun is already shown and nothing changed, so the redraw is skipped.
  if (!Core().Next()) return;
  CheckBuyBtn();
  ChangeBikeDetails();
}

void UpgradeGuns::PreviousClick() {
  AudioClipManager::Play(1);
  if (!Core().Previous()) return;
  Log("CarIndex", gunIndex);
  CheckBuyBtn();
  ChangeBikeDetails();
}

void UpgradeGuns::BuyButtonClick() { BuyClick(gunIndex); }

// Takes any index, not just the gun shown, and the core checks its range. After a purchase,
// UpdateCoinText reloads the balance from the store and gunUnlockCheck swaps the buy button for
// select. RefuseForCoins stays silent when the gun is already owned.
void UpgradeGuns::BuyClick(int index) {
  if (Core().Buy(index)) {
    UpdateCoinText();
    gunUnlockCheck(index);
  } else {
    Core().RefuseForCoins(index);
  }
  Log("vehicleString::", SavedState::GetString(GameEnum::gunPurchased));
}

// The pick is recorded before the page changes. For a gun that is not owned, Select keeps the
// earlier pick, yet level selection still opens.
void UpgradeGuns::SelectClick() {
  Core().Select();
  if (PageHandler* h = PageHandler::instance.get()) h->Open_LevelSelection();
}

void UpgradeGuns::ShareClick() {
  Log("Share");
  // The bike shop writes this same key, so sharing from either page sets one common flag.
  SavedState::SetString(GameEnum::isShareDone, "true");
}

void UpgradeGuns::UpdateCoinText() { Core().RefreshCoins(); }

// ShowPrice has to go first: it writes the number and shows the coin icon, and the check then
// replaces both for an owned gun.
void UpgradeGuns::CheckBuyBtn() {
  Core().ShowPrice();
  gunUnlockCheck(gunIndex);
}

// Sets the select and buy buttons for `index` and returns whether it is owned. The price label
// changes only if `index` is also the gun shown.
bool UpgradeGuns::gunUnlockCheck(int index) {
  const bool has = Core().ShowOwned(index);
  if (has) {
    Log("index in car unlockcheck is ::", index);
    Log("index in car unlockcheck is ::", index);
  } else {
    Log("index in car unlockcheck else is ::", index);
  }
  return has;
}

// Reads gunIndex through the view, so the index must be final before this is called.
void UpgradeGuns::ChangeBikeDetails() { Core().ShowStats(); }

// Does nothing if the object is gone or carries no Button. Visibility is a separate matter, set by
// ShopCore.
void UpgradeGuns::NextBtnInteractableTrue() {
  if (GameObject* go = nextBtn.get())
    if (Button* b = go->GetComponent<Button>()) b->interactable = true;
}

void UpgradeGuns::PreviousBtnInteractableTrue() {
  if (GameObject* go = previousBtn.get())
    if (Button* b = go->GetComponent<Button>()) b->interactable = true;
}

// Entries are listed by hand, so a new member stays out of the reflected set until it is added
// here. The private-style lastOwnedIndex_ and selectedIndex_ have no entry.
void UpgradeGuns::Reflect(Reflector<UpgradeGuns>& r) {
  r.StaticField("instance", &UpgradeGuns::instance)
      .StaticField("gunIndex", &UpgradeGuns::gunIndex)
      .Field("myGuns", &UpgradeGuns::myGuns)
      .Field("nextBtn", &UpgradeGuns::nextBtn)
      .Field("previousBtn", &UpgradeGuns::previousBtn)
      .Field("selectBtn", &UpgradeGuns::selectBtn)
      .Field("buyBtn", &UpgradeGuns::buyBtn)
      .Field("priceText", &UpgradeGuns::priceText)
      .Field("priceNote", &UpgradeGuns::priceNote)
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
      .Field("gunNameTxt", &UpgradeGuns::gunNameTxt)
      .Field("gunNames", &UpgradeGuns::gunNames)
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
