/*
 * Shows a reward that has been given and offers another video for more. Awake hides the object,
 * and Open shows it again, fills in the texts, starts the animations and schedules the close
 * button's release. Open only displays the amount it is given. Coins are added in
 * WatchAgainReward, which runs when the video started by WatchVideoClick reports back.
 */
#include "social/coins_added_pop_up.h"

#include "ads/callbacks_controller.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace kestrel {

namespace {
void SetButtonInteractable(GameObject* go, bool on) {
  if (!go) return;
  if (Button* b = go->GetComponent<Button>()) b->interactable = on;
}
}  // namespace

void CoinsAddedPopUp::Awake() {
  // Set before hiding, so callers can still reach the inactive pop-up through `instance` to open
  // it.
  instance = this;
  gameObject().SetActive(false);
}

bool CoinsAddedPopUp::DescFor(AdManager::RewardDescType type, std::string& out) {
  using D = AdManager::RewardDescType;
  switch (type) {
    case D::WelcomeGift: return false;
    case D::WatchVideo: out = "Thank you for Watching!"; return true;
    case D::Sharing: out = "Thank you for Sharing!"; return true;
    case D::Rating: out = "Thank you for Rating!"; return true;
    // An empty line with a true result wipes the text of an earlier reward, unlike the welcome
    // gift, which leaves it standing.
    case D::Notification:
    case D::Other: out.clear(); return true;
  }
  // Reached only by a value outside the named cases, which is treated like Other.
  out.clear();
  return true;
}

void CoinsAddedPopUp::Open(int Coins, AdManager::RewardDescType rewardType) {
  gameObject().SetActive(true);
  if (std::string line; DescFor(rewardType, line))
    if (Text* t = Desc.get()) t->text = line;
  if (Text* t = RewardDesc.get()) t->text = "Your reward " + std::to_string(Coins) + " Coins";
  if (GameObject* panel = PopUp.get()) {
    // Opening again during a slide must stop the old tween, or two would move the same panel.
    Tween::Cancel(*panel);
    panel->transform().setLocalPosition({0, kSlideFromY, 0});
    Tween::MoveLocal(*panel, {0, 0, 0}, kSlideSeconds).setEase(Ease::spring);
  }
  if (GameObject* close = CloseBtn.get()) {
    Tween::Cancel(*close);
    // Hidden and deaf until the delay has passed, then it grows to full size.
    close->transform().setLocalScale({0, 0, 1});
    SetButtonInteractable(close, false);
    // The delay equals that of the Invoke below, so the button starts to grow as it becomes
    // pressable and has its full size 0.5 s later, 3 s after opening.
    Tween::Scale(*close, {1, 1, 1}, kCloseGrowSeconds).setEase(Ease::spring).setDelay(kCloseDelaySeconds);
  }
  // Drops the release left from an earlier opening. Opened at 0 s and again at 1 s, the button
  // would otherwise be released at 2.5 s instead of 3.5 s. The method is named by string, so a
  // rename must reach these two lines as well.
  CancelInvoke("CloseBtnReady");
  Invoke("CloseBtnReady", kCloseDelaySeconds);
}

void CoinsAddedPopUp::CloseBtnReady() { SetButtonInteractable(CloseBtn.get(), true); }

void CoinsAddedPopUp::Close() { gameObject().SetActive(false); }

void CoinsAddedPopUp::WatchVideoClick() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) return;
  // The video may end after this pop-up is gone, so the callback holds a Ref and checks it instead
  // of using `this`.
  ads->ShowRewardVideoWithCallback([self = Ref<CoinsAddedPopUp>(this)](bool rewarded) {
    if (CoinsAddedPopUp* p = self.get()) p->WatchAgainReward(rewarded);
  });
}

void CoinsAddedPopUp::WatchAgainReward(bool rewarded) {
  // Without a reward the pop-up stays open, so the player can try again or close it.
  if (!rewarded) return;
  AdManager* ads = AdManager::instance.get();
  const int amount = ads ? ads->RewardToWatchAnotherVideo : 0;
  if (CallbacksController* cb = CallbacksController::instance.get())
    cb->AddCoins(amount, AdManager::RewardDescType::WatchVideo, AdManager::RewardType::WatchVideoAgain);
  AdManager::ShowToastAnywhere(std::to_string(amount) + " coins added successfully");
  Close();
  AdManager::ShowToastAnywhere(std::to_string(amount) + " Coins added successfully");
}

void CoinsAddedPopUp::Reflect(Reflector<CoinsAddedPopUp>& r) {
  r.StaticField("instance", &CoinsAddedPopUp::instance)
      .Field("PopUp", &CoinsAddedPopUp::PopUp)
      .Field("CloseBtn", &CoinsAddedPopUp::CloseBtn)
      .Field("Desc", &CoinsAddedPopUp::Desc)
      .Field("RewardDesc", &CoinsAddedPopUp::RewardDesc)
      .Method("Open", &CoinsAddedPopUp::Open)
      .Method("Close", &CoinsAddedPopUp::Close)
      .Method("WatchVideoClick", &CoinsAddedPopUp::WatchVideoClick)
      .Method("CloseBtnReady", &CoinsAddedPopUp::CloseBtnReady);
}

KESTREL_REGISTER(CoinsAddedPopUp)

}  // namespace kestrel
