// AdManager's advert and reward half: what each page asks for, both rotations' use, the
// interstitial spacing, reward videos and their outcome, the level-end pop-ups, the social
// actions and the pass-throughs. The start-up half is in ad_manager.cpp.
#include <algorithm>
#include <string>

#include "ads/ad_controller.h"
#include "ads/ad_manager.h"
#include "ads/callbacks_controller.h"
#include "progress/service_calls.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/services/android_plugin.h"
#include "platform/services/url_opener.h"
#include "platform/store/saved_state.h"
#include "playservices/play_services_controller.h"
#include "social/rate_page.h"
#include "social/share_page.h"

namespace kestrel {

namespace {

bool Contains(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// Gives 0, the code for no network, for a position outside the list. That happens at -1 before the
// first step, or when a shorter list has replaced the old one: position 2 in {1, 2} reads as 0.
int At(const std::vector<int>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : 0;
}

// The game service's controller, when this run has one (it lives in the start-up scene).
PlayServicesController* PlayServices() {
  // The null is passed on after logging, so callers need just one test and no message of their
  // own.
  PlayServicesController* p = PlayServicesController::instance.get();
  if (!p) Log("---- no PlayServicesController: skipped");
  return p;
}

// A call into a service class that no code of this game builds (the social buttons); skipped when its instance is missing.
void PassThrough(const char* type, const char* method, const Json& args = Json::array()) {
  if (!service::CallInstance(type, method, args)) Log("---- ", type, ".", method, " skipped: no ", type);
}

}  // namespace

void AdManager::RunActions(PageType CurrentPage, int LvlNo, int score) {
  // The name is null for a value outside the enumeration; the number is logged instead, and the
  // switch below then does nothing.
  const char* page = EnumName(CurrentPage);
  Log("----- RunActions pageType=", page ? page : std::to_string(static_cast<int>(CurrentPage)));
  // Pages either prepare adverts (Menu, InGame) or schedule one. An AdInPages entry is on when it
  // equals its position plus one, so the default {1, 0, 0, 4, 0, 6} turns on the menu picture, LC
  // and LF.
  switch (CurrentPage) {
    case PageType::Menu:
      if (PlayServicesController* p = PlayServices()) p->CheckAutoSignIn();
      // Loads ahead for the level selection and upgrade pages, which show the interstitial but do
      // not request it themselves.
      if (AdInPages[1] == 2 || AdInPages[2] == 3) RequestAd();
      RequestRewardVideo();
      break;
    case PageType::LvlSelection:
      RequestRewardVideo();
      // Invoke delays the whole of ShowAd, so the spacing is checked when the delay ends and not
      // when the page opens.
      if (AdInPages[1] == 2) Invoke("ShowAd", LsAdDelay);
      break;
    case PageType::Upgrade:
    case PageType::UpgradeGun:
      RequestRewardVideo();
      if (AdInPages[2] == 3) Invoke("ShowAd", LsAdDelay);
      break;
    case PageType::InGame:
      RequestRewardVideo();
      // Play time is used to load an advert for the LC, PreLF and LF pages, which then just
      // schedule ShowAd.
      if (AdInPages[3] == 4 || AdInPages[4] == 5 || AdInPages[5] == 6) RequestAd();
      break;
    case PageType::LC:
      CheckAndDisplayPopUp(LvlNo);
      if (AdInPages[3] == 4) Invoke("ShowAd", LcAdDelay);
      UnlockAchievements(LvlNo);
      // A score of zero or less is not submitted.
      if (score > 0) SubmitScore(score);
      break;
    case PageType::LF:
      if (AdInPages[5] == 6) Invoke("ShowAd", LfAdDelay);
      break;
    case PageType::PreLF:
      if (AdInPages[4] == 5) Invoke("ShowAd", PreLfAdDelay);
      break;
  }
}

// ---- interstitials ----

void AdManager::RequestAd() {
  Log("-------Gameconcontroller RequestAd");
  // Being offline returns before the cancel below, so a pre-load that was scheduled earlier stays
  // scheduled.
  if (!isWifi_OR_Data_Availble()) return;
  // Keeps at most one delayed pre-load pending, however often pages ask.
  CancelInvoke("RequestAdWithDelay");
  const double now = Time::time();
  const double due = static_cast<double>(LastAdShownTime) + AdDelay;
  // Example: last advert at 100, AdDelay 90, now 130. It is due at 190 with 60 seconds left, so
  // the load starts 30 seconds from now, at 160, which leaves another 30 for it to finish.
  if (now < due) Invoke("RequestAdWithDelay", (due - now) * 0.5);
  else RequestAdWithDelay();
}

void AdManager::RequestAdWithDelay() {
  AdController* ads = AdController::instance.get();
  if (!ads) return;
  // AdMob and ironSource are asked to load only on their own turn: position 1 of the default {1,
  // 2, 3} gives code 2, AdMob. The position may have moved since RequestAd was called, so it is
  // read here, after the delay.
  const int current = At(RotationAdsList, AdIndexAtRAdsList);
  if (RotationAdsList.size() > 1 && RotationAdsList[1] != 0 && current == 2) ads->RequestAdmobInterstitial();
  if (!RotationAdsList.empty() && RotationAdsList[0] != 0 && current == 1) ads->LoadIronSourceInterstitial();
  // The vendor network is not asked to load here; a 3 anywhere in the list just sets its flag,
  // whoever's turn it is. This method does not clear the flag again.
  if (Contains(RotationAdsList, 3)) ads->IsEnableVendorInterstitial = true;
  Log("---- IsEnableVendorInterstitial=", ads->IsEnableVendorInterstitial ? "True" : "False");
}

void AdManager::RequestRewardVideo() {
  AdController* ads = AdController::instance.get();
  if (!ads) return;
  // Unlike the interstitials, the current position plays no part: a 2 anywhere in the list
  // requests the AdMob video, so it can be ready before its turn.
  for (int code : RotationVideoAdsList)
    if (code == 2) ads->RequestAdmobRewardBasedVideo();
  if (Contains(RotationVideoAdsList, 3)) ads->IsEnableVendorReward = true;
}

void AdManager::ShowAd() {
  const double now = Time::time();
  // Example: after an attempt at 100 with AdDelay 90, a call at 150 is refused and one at exactly
  // 190 goes through.
  const double due = static_cast<double>(LastAdShownTime) + AdDelay;
  const int code = At(RotationAdsList, AdIndexAtRAdsList);
  Log("------------ Show Ad ----------- AdIndexAtRAdsList=", AdIndexAtRAdsList);
  Log("---- time=", now, " due=", due, " index=", AdIndexAtRAdsList, " network=", code,
      " listLength=", RotationAdsList.size());
  // A refused call leaves the rotation and LastAdShownTime alone, so the same network keeps its
  // turn and the wait is not extended.
  if (AdIndexAtRAdsList < 0 || RotationAdsList.empty() || now < due) {
    LogError("------- Wait for addelay or Ads Not Activated");
    return;
  }
  AdController* ads = AdController::instance.get();
  // A code without a network, or a missing controller, still falls through to the lines below: the
  // spacing restarts and the turn passes on.
  switch (code) {
    case 1:
      Log("----- Show Iron source Interstitial Ad");
      if (ads) ads->ShowIronSourceInterstitial();
      break;
    case 2:
      Log("----- Show Admobe Interstitial Ad");
      if (ads) ads->ShowAdmobInterstitial();
      break;
    case 3:
      Log("----- Show Vendor Interstitial Ad");
      if (ads) ads->ShowVendorAd();
      break;
    default: LogError("----------- Ads Not Activated"); break;
  }
  // The spacing counts from the attempt, whether or not a network had an advert.
  LastAdShownTime = static_cast<float>(now);
  // Gives the step its full three tries. From position 0 of {1, 0, 3} the next turn goes to
  // position 2.
  RotationAdCheckCount = 0;
  setNextInterstitialAdIndex();
}

// ---- reward videos ----

void AdManager::ShowRewardVideo(int coins, RewardType type) {
  Log("------------ ShowRewardVideo Ad ----------- AdIndexAtVideoRAdsList=", AdIndexAtVideoRAdsList);
  VideoRewardCoins = coins;
  VideoRewardType = type;
  // Without a callback, DeliverVideoOutcome hands the result to CallbacksController, so one left
  // from an earlier request has to go or it would receive this outcome.
  RewardSuccessEvent = nullptr;
  // Must come before the network is asked: a starting show is tied to the newest request number,
  // and asking first would tie it to the previous one.
  ArmRewardRequest();
  AskVideoNetwork();
}

// VideoRewardCoins and VideoRewardType keep their earlier values, since the callback decides what
// the outcome is worth. Pass a non-empty function: an empty one sends the outcome to
// CallbacksController instead.
void AdManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
  Log("------------ ShowRewardVideoWithCallback Ad ----------- AdIndexAtVideoRAdsList=", AdIndexAtVideoRAdsList);
  // A callback waiting for an earlier request is replaced, and will never be called.
  RewardSuccessEvent = std::move(SuccessCallback);
  ArmRewardRequest();
  AskVideoNetwork();
}

void AdManager::ArmRewardRequest() {
  // The new number retires the old request. If video 4 is still playing when request 5 is armed,
  // the outcome for 4 no longer matches and is dropped, while 5 stays awaited.
  ++rewardRequest_;
  rewardArmed_ = true;
}

// Arms a request without asking a network or moving the rotation; the returned number is what
// DeliverVideoOutcome has to be given for this show.
uint64_t AdManager::ExpectVideoOutcome() {
  RewardSuccessEvent = nullptr;
  ArmRewardRequest();
  return rewardRequest_;
}

void AdManager::AskVideoNetwork() {
  // Nothing is asked and the turn does not move before SetInitialAdIndex has run or while the list
  // is empty.
  if (AdIndexAtVideoRAdsList < 0 || RotationVideoAdsList.empty()) return;
  AdController* ads = AdController::instance.get();
  switch (At(RotationVideoAdsList, AdIndexAtVideoRAdsList)) {
    case 1:
      Log("---- Reward video asked of ironSource");
      if (ads) ads->ShowIronSourceRewardVideo();
      break;
    case 2:
      Log("---- Reward video asked of AdMob");
      if (ads) ads->ShowAdmobRewardBasedVideo();
      break;
    case 3:
      Log("---- Reward video asked of the vendor network");
      if (ads) ads->ShowVendorRewardedVideoAd();
      break;
    default: Log("---- Reward video: no network at this position"); break;
  }
  RotationVideoAdCheckCount = 0;
  // The turn passes on after each ask, whether or not a video started. Reward videos have no
  // minimum spacing as interstitials do.
  setNextVideoAdIndex();
}

// Passes the current number, so the number test cannot fail here; a repeated report is stopped by
// rewardArmed_ alone.
void AdManager::VideoWatchedSuccessfully(bool isRewarded) { DeliverVideoOutcome(isRewarded, rewardRequest_); }

void AdManager::DeliverVideoOutcome(bool isRewarded, uint64_t request) {
  Log("---- VideoWatchedSuccessfully isRewarded=", isRewarded ? "True" : "False");
  if (!rewardArmed_ || request != rewardRequest_) {
    LogWarning("---- Video outcome for a request that is already answered or replaced: dropped");
    return;
  }
  // Cleared before the outcome is handed over. A callback may start the next video and arm a new
  // request, which clearing afterwards would wrongly disarm.
  rewardArmed_ = false;  // one outcome per request
  if (RewardSuccessEvent) {
    // Moved to a local first, because the callback may itself call ShowRewardVideoWithCallback and
    // assign this field while it is running. The explicit null is needed since a moved-from
    // std::function has an unspecified state.
    RewardVideoCallback cb = std::move(RewardSuccessEvent);
    RewardSuccessEvent = nullptr;
    cb(isRewarded);
  } else if (CallbacksController* cb = CallbacksController::instance.get()) {
    // Receives a false outcome too, so an unwatched video is also reported.
    cb->VideoRewardCallback(isRewarded);
  }
}

// ---- level-end pop-ups ----

bool AdManager::CheckAndDisplayPopUp(int LvlNo) {
  const bool online = isWifi_OR_Data_Availble();
  // Rating goes before sharing. A level in both lists gets the rate pop-up until IsRated is no
  // longer "false", and the share pop-up after that. A key that was never saved counts as "false".
  if (online && Contains(RatingPopInLevels, LvlNo) && SavedState::GetString("IsRated", "false") == "false") {
    Invoke("ShowRatePopUp", PopUpDelayTime);
    return true;
  }
  if (online && Contains(SharingPopInLevels, LvlNo) && SavedState::GetString("IsFBShared", "false") == "false") {
    Invoke("ShowSharePopUp", PopUpDelayTime);
    return true;
  }
  return false;
}

// ---- rewards and social actions ----

void AdManager::AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc) {
  // Returns at once; the payment happens later in the coroutine, which runs on this component.
  StartCoroutine(AddCoinsAfter(waitTime, coins, TypeofDesc));
}

Routine AdManager::AddCoinsAfter(float waitTime, int coins, RewardDescType desc) {
  co_await WaitForSeconds{waitTime};
  // The instance is looked up after the wait, because it may have gone or been replaced meanwhile.
  // Without one the coins are not paid.
  if (CallbacksController* cb = CallbacksController::instance.get()) cb->AddCoins(coins, desc, RewardType::Coins);
}

void AdManager::PaySocial(int rewardCoins) {
  // Zero or a negative amount means no reward and starts no coroutine. The fixed wait is 2
  // seconds.
  if (rewardCoins > 0) AddCoinsWithDelay(2, rewardCoins, RewardDescType::Sharing);
}

void AdManager::OpenSocialPage(const std::string& link, const char* savedKey, int rewardCoins) {
  OpenLink(link);
  // The key is written but not read here, so a caller that wants one reward per link has to check
  // it before calling.
  SavedState::SetString(savedKey, "true");
  PaySocial(rewardCoins);
}

std::string AdManager::GameLink() const {
  return ShareUrl.empty() ? "market://details?id=" + PackageId() : ShareUrl;
}

void AdManager::FacebookShare(int rewardCoins) {
  // Has to stay ahead of PaySocial: a PluginError leaves the method here and the coins are not
  // scheduled.
  CallPlugin("FBShare", GameLink());
  PaySocial(rewardCoins);
}

void AdManager::YoutubeSubscribe(int rewardCoins) { OpenSocialPage(YoutubeLink, "YoutubeUsed", rewardCoins); }
void AdManager::TwitterFollow(int rewardCoins) { OpenSocialPage(TwitterLink, "TwitterUsed", rewardCoins); }
void AdManager::FBLike(int rewardCoins) { OpenSocialPage(FacebookLink, "FacebookUsed", rewardCoins); }
void AdManager::InstagramFollow(int rewardCoins) { OpenSocialPage(InstagramLink, "InstagramUsed", rewardCoins); }

void AdManager::ShareIT() {
  // The link is handed over first because the shareIt call carries just the reason code, here "2"
  // for Sharing. No coins are scheduled in this method.
  AndroidPluginClass::SetShareLink(GameLink());
  CallPlugin("shareIt", std::to_string(static_cast<int>(RewardDescType::Sharing)));
}

// ---- pass-throughs ----

void AdManager::ShowRatePopUp() {
  if (RatePage* p = RatePage::instance.get()) p->Open();
  else Log("---- RatePage.Open skipped: no RatePage");
}
void AdManager::ShowSharePopUp() {
  if (SharePage* p = SharePage::instance.get()) p->Open();
  else Log("---- SharePage.Open skipped: no SharePage");
}
void AdManager::ShowLeaderBoards() {
  if (PlayServicesController* p = PlayServices()) p->ShowLeaderBoards();
}
void AdManager::ShowAchievements() {
  if (PlayServicesController* p = PlayServices()) p->ShowAchievements();
}
void AdManager::SubmitScore(int score) {
  Log("---- SubmitScoreToLB score=", score);
  // The log line above is written even when no controller is there to take the score.
  if (PlayServicesController* p = PlayServices()) p->SubmitScoreToLB(score);
}
void AdManager::UnlockAchievements(int LvlNo) {
  if (PlayServicesController* p = PlayServices()) p->Check_UnlockAchievement(LvlNo);
}
void AdManager::ShowSocialBtns() { PassThrough("SocialBtnsController", "Open"); }
void AdManager::HideSocialBtns() { PassThrough("SocialBtnsController", "Close"); }
void AdManager::GoToPush() { world().scenes().LoadScene("PushController"); }

void AdManager::ShowToastAnywhere(const std::string& msg) {
  // The live manager's route ends in ShowToast, which logs a missing bridge itself; the direct
  // plug-in call below is not tried in that case.
  if (AdManager* m = instance.get()) {
    m->ShowToast(msg);
    return;
  }
  // No service layer (a scene opened on its own): straight to the plug-in's toast.
  try {
    // Caught here, unlike in CallPlugin, because a toast that cannot be shown should not interrupt
    // the caller.
    AndroidPluginClass(AndroidPluginClass::kWebViewActivity).CallStatic("ShowToastMessage", {msg});
  } catch (const PluginError& e) {
    LogWarning("AdManager: toast \"", msg, "\" not shown: ", e.what());
  }
}

// The plug-in's class handle is released when the call ends, also when it fails; a failure
// goes on to the caller (and then pays no reward).
void AdManager::CallPlugin(const char* method, const std::string& argument) {
  AndroidPluginClass(AndroidPluginClass::kWebViewActivity).CallStatic(method, {argument});
}

void AdManager::OpenLink(const std::string& url) {
  // An unconfigured link is an ordinary case: it is logged and the opener is not called.
  if (url.empty()) {
    LogWarning("AdManager: no link set for this page");
    return;
  }
  UrlOpener::Open(url);
}

void AdManager::ReflectAdverts(Reflector<AdManager>& r) {
  // Both properties are getters over private state, letting a reader see whether an outcome is
  // still awaited. The names this half passes to Invoke (ShowAd, RequestAdWithDelay,
  // ShowRatePopUp, ShowSharePopUp) are all registered below with the same spelling.
  r.Property("rewardRequest", [](const AdManager& m) { return static_cast<int64_t>(m.rewardRequest()); })
      .Property("rewardPending", [](const AdManager& m) { return m.rewardPending(); })
      .Method("RequestAd", &AdManager::RequestAd)
      .Method("RequestAdWithDelay", &AdManager::RequestAdWithDelay)
      .Method("RequestRewardVideo", &AdManager::RequestRewardVideo)
      .Method("ShowAd", &AdManager::ShowAd)
      .Method("ShowRewardVideo", &AdManager::ShowRewardVideo)
      .Method("VideoWatchedSuccessfully", &AdManager::VideoWatchedSuccessfully)
      .Method("CheckAndDisplayPopUp", &AdManager::CheckAndDisplayPopUp)
      .Method("AddCoinsWithDelay", &AdManager::AddCoinsWithDelay)
      .Method("FacebookShare", &AdManager::FacebookShare)
      .Method("YoutubeSubscribe", &AdManager::YoutubeSubscribe)
      .Method("TwitterFollow", &AdManager::TwitterFollow)
      .Method("FBLike", &AdManager::FBLike)
      .Method("InstagramFollow", &AdManager::InstagramFollow)
      .Method("ShareIT", &AdManager::ShareIT)
      .Method("ShowRatePopUp", &AdManager::ShowRatePopUp)
      .Method("ShowSharePopUp", &AdManager::ShowSharePopUp)
      .Method("ShowLeaderBoards", &AdManager::ShowLeaderBoards)
      .Method("ShowAchievements", &AdManager::ShowAchievements)
      .Method("SubmitScore", &AdManager::SubmitScore)
      .Method("UnlockAchievements", &AdManager::UnlockAchievements)
      .Method("ShowSocialBtns", &AdManager::ShowSocialBtns)
      .Method("HideSocialBtns", &AdManager::HideSocialBtns)
      .Method("GoToPush", &AdManager::GoToPush);
}

}  // namespace kestrel
