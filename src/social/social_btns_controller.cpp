/*
 * Shows the button of one channel the player has not followed yet and hands clicks to AdManager
 * with that channel's reward. Enabling the object runs Open, which fills in the coin labels and
 * lets GetBtnDisplay choose the button. The turn is kept in SavedState under one index that moves
 * on with each button shown, so the next opening or click continues from there. The followed flags
 * are only read here.
 */
#include "social/social_btns_controller.h"

#include <string>

#include "ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/store/saved_state.h"

namespace kestrel {

namespace {
constexpr const char* kIndexKey = "ScocialBtnType";

// A key never written counts as not followed, and a stored text other than "false" counts as
// followed. The index is not checked here, so k must be 0 to 3.
bool Followed(int k) { return SavedState::GetString(SocialBtnsController::kFollowedKeys[static_cast<size_t>(k)], "false") != "false"; }

void SetLabel(const Ref<Text>& t, int coins) {
  if (Text* text = t.get()) text->text = std::to_string(coins);
}
}  // namespace

Ref<SocialBtnsController> SocialBtnsController::instance;

void SocialBtnsController::Awake() { instance = this; }

void SocialBtnsController::OnEnable() { Open(); }

void SocialBtnsController::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void SocialBtnsController::Open() {
  gameObject().SetActive(true);
  SetLabel(FBCoinsTxt, FBRewardCoins);
  SetLabel(YoutubeCoinsTxt, YoutubeRewardCoins);
  SetLabel(TwitterCoinsTxt, TwitterRewardCoins);
  SetLabel(InstagramCoinsTxt, InstagramRewardCoins);
  BtnType = SavedState::GetInt(kIndexKey, 0);
  for (auto& b : buttons())
    if (GameObject* g = b.get()) g->SetActive(false);
  GetBtnDisplay();
}

void SocialBtnsController::Close() { gameObject().SetActive(false); }

// Saves the index one past the button it shows. With 4 saved and Facebook open, the first pass
// makes 5, wraps to 0 and saves it; the second shows Facebook and saves 1.
void SocialBtnsController::GetBtnDisplay() {
  // At most five passes: the index is brought into range once, then walks to an open channel.
  for (int pass = 0; pass < 6; ++pass) {
    for (auto& b : buttons())
      if (GameObject* g = b.get()) g->SetActive(false);
    IsFoundPossibility = false;
    bool anyOpen = false;
    for (int k = 0; k < 4; ++k) anyOpen |= !Followed(k);
    // With all four followed the panel stays without a button, IsFoundPossibility stays false and
    // the saved index is untouched.
    if (!anyOpen) return;
    BtnType = SavedState::GetInt(kIndexKey, 0);
    if (BtnType >= 0 && BtnType <= 3 && !Followed(BtnType)) {
      if (GameObject* g = buttons()[static_cast<size_t>(BtnType)].get()) g->SetActive(true);
      IsFoundPossibility = true;
      SavedState::SetInt(kIndexKey, BtnType + 1);
      return;
    }
    BtnType += 1;
    if (BtnType > 3 || BtnType < 0) BtnType = 0;
    SavedState::SetInt(kIndexKey, BtnType);
  }
}

void SocialBtnsController::Channel(int k, int coins) {
  if (AdManager* ads = AdManager::instance.get()) {
    switch (k) {
      case 0: ads->FBLike(coins); break;
      case 1: ads->YoutubeSubscribe(coins); break;
      case 2: ads->TwitterFollow(coins); break;
      default: ads->InstagramFollow(coins); break;
    }
  } else {
    Log("---- SocialBtnsController: no AdManager: skipped");
  }
  // Showing a button has already moved the saved index past it, so the search starts at the next
  // channel and comes back to this one only if the others are followed and it is still open.
  GetBtnDisplay();
}

void SocialBtnsController::FacebookBtnClick() { Channel(0, FBRewardCoins); }
void SocialBtnsController::YoutubeBtnClick() { Channel(1, YoutubeRewardCoins); }
void SocialBtnsController::TwitterBtnClick() { Channel(2, TwitterRewardCoins); }
void SocialBtnsController::InstagramBtnClick() { Channel(3, InstagramRewardCoins); }

// Reads activeSelf, so the answer stays the same while the panel itself is hidden.
int SocialBtnsController::shownChannel() const {
  auto b = buttons();
  for (int k = 0; k < 4; ++k)
    if (GameObject* g = b[static_cast<size_t>(k)].get(); g && g->activeSelf()) return k;
  return -1;
}

void SocialBtnsController::Reflect(Reflector<SocialBtnsController>& r) {
  r.StaticField("instance", &SocialBtnsController::instance)
      .Field("FBRewardCoins", &SocialBtnsController::FBRewardCoins)
      .Field("YoutubeRewardCoins", &SocialBtnsController::YoutubeRewardCoins)
      .Field("TwitterRewardCoins", &SocialBtnsController::TwitterRewardCoins)
      .Field("InstagramRewardCoins", &SocialBtnsController::InstagramRewardCoins)
      .Field("BtnType", &SocialBtnsController::BtnType)
      .Field("IsFoundPossibility", &SocialBtnsController::IsFoundPossibility)
      .Property("shownChannel", [](const SocialBtnsController& c) { return c.shownChannel(); })
      .Method("Open", &SocialBtnsController::Open)
      .Method("Close", &SocialBtnsController::Close)
      .Method("GetBtnDisplay", &SocialBtnsController::GetBtnDisplay)
      .Method("FacebookBtnClick", &SocialBtnsController::FacebookBtnClick)
      .Method("YoutubeBtnClick", &SocialBtnsController::YoutubeBtnClick)
      .Method("TwitterBtnClick", &SocialBtnsController::TwitterBtnClick)
      .Method("InstagramBtnClick", &SocialBtnsController::InstagramBtnClick);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::SocialBtnsController)
