/*
 * Slides in the first-start gift page, shows the configured amount, pays it on claim and sends the
 * start-up on. Awake hides the page and publishes it, Open shows it, and claimBtnClick ends in
 * Close, which asks AdManager to load the first scene. Close on its own does the same without
 * paying.
 */
#include "social/welcome_gift_page.h"

#include "ads/ad_manager.h"
#include "progress/saved_game.h"
#include "progress/service_calls.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace kestrel {

namespace {
constexpr float kSlideFromY = 1000;
constexpr float kSlideSeconds = 0.4f;
}  // namespace

Ref<WelcomeGiftPage> WelcomeGiftPage::instance;

void WelcomeGiftPage::Awake() {
  instance = this;
  gameObject().SetActive(false);
}

bool WelcomeGiftPage::isShowing() const { return gameObject().activeInHierarchy(); }

void WelcomeGiftPage::Open() {
  LogError("----------- welcomegift open");
  gameObject().SetActive(true);
  // The configured gift is known by now (the configuration has been read, or failed).
  if (GameObject* a = Amount.get())
    if (auto* t = a->GetComponent<Text>()) {
      AdManager* ads = AdManager::instance.get();
      t->text = std::to_string(ads ? ads->WelcomeGiftReward : 0);
    }
  if (GameObject* panel = PopUp.get()) {
    Tween::Cancel(*panel);
    panel->transform().setLocalPosition({0, 0, 0});
    Tween::MoveLocal(*panel, {0, 0, 0}, kSlideSeconds).setFrom({0, kSlideFromY, 0}).setEase(Ease::spring);
  }
}

void WelcomeGiftPage::claimBtnClick() {
  if (paid_) return;
  // Set before the payment and never reset, so a repeated or nested call returns at once and pays
  // nothing more.
  paid_ = true;
  AdManager* ads = AdManager::instance.get();
  // The reward is read again here rather than taken from the label; without an AdManager the claim
  // is for 0 coins and still closes the page.
  const int coins = ads ? ads->WelcomeGiftReward : 0;
  // Rewards go through the reward callbacks when they exist; the welcome gift opens no pop-up.
  auto reached = service::CallInstance("CallbacksController", "AddCoins",
                                       Json::array({coins, "WelcomeGift", "WelcomeGift"}));
  // The direct payment runs only when the call above reports that nothing was reached, so the
  // coins are not added twice.
  if (!reached) AddCoins(coins);
  if (GameObject* b = ClaimBtn.get())
    if (auto* button = b->GetComponent<Button>()) button->interactable = false;
  Close();
}

void WelcomeGiftPage::Close() {
  gameObject().SetActive(false);
  if (AdManager* ads = AdManager::instance.get()) ads->LoadFirstScene();
}

void WelcomeGiftPage::Reflect(Reflector<WelcomeGiftPage>& r) {
  r.StaticField("instance", &WelcomeGiftPage::instance)
      .Field("PopUp", &WelcomeGiftPage::PopUp)
      .Field("ClaimBtn", &WelcomeGiftPage::ClaimBtn)
      .Field("Desc", &WelcomeGiftPage::Desc)
      .Field("Amount", &WelcomeGiftPage::Amount)
      .Method("Open", &WelcomeGiftPage::Open)
      .Method("claimBtnClick", &WelcomeGiftPage::claimBtnClick)
      .Method("Close", &WelcomeGiftPage::Close);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::WelcomeGiftPage)
