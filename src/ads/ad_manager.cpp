/*
 * Takes the game from its first scene to the menu and sets the starting turn of the interstitial
 * and reward video rotations. Awake builds the configuration addresses and must run before Start,
 * because LoadFirstScene reads the IsMenuAdUnavailable flag that Awake may set. LoadFirstScene
 * either opens the welcome gift page or starts a timed wait for the menu, and MenuAdUnavailable
 * can start a second routine that does not wait. IsMenuLoaded settles that race: the first routine
 * to get there loads the scene and the later one ends. When the menu scene reports in,
 * OnSceneLoaded hides the loading indicator and may open the advert page.
 */
#include "ads/ad_manager.h"

#include "config/service_settings.h"
#include "progress/service_calls.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/net/net_settings.h"
#include "platform/store/saved_state.h"
#include "social/welcome_gift_page.h"

namespace kestrel {

namespace {
// Serves both to load the menu and to recognise it in OnSceneLoaded, so it has to match the menu's
// place in the build's scene order.
constexpr int kMenuSceneIndex = 1;

std::string SpriteText(const Sprite& s) {
  if (!s.texture) return "";
  return std::to_string(s.texture->width()) + "x" + std::to_string(s.texture->height());
}
}  // namespace

Ref<AdManager> AdManager::instance;

const char* AdManager::CategoryPath(GameCategory c) {
  switch (c) {
    case GameCategory::Driving: return "/ads2018/Driving.xml";
    case GameCategory::Simulation: return "/ads2018/Simulation.xml";
    case GameCategory::Action: return "/ads2018/Action.xml";
    case GameCategory::Racing: return "/ads2018/Racing.xml";
    case GameCategory::Casual: return "/ads2018/Casual.xml";
    case GameCategory::Tapping: return "/ads2018/Tapping.xml";
    case GameCategory::Match3: return "/ads2018/Match3.xml";
    // The file name differs from the enumerator here, so the paths cannot be derived from the
    // category names.
    case GameCategory::Other: return "/ads2018/Innovative.xml";
  }
  // Reached when an integer outside the enumeration was cast to GameCategory; Awake turns the null
  // into an empty MenuAdUrl.
  return nullptr;
}

std::string AdManager::PackageId() { return ServiceSettings::PackageId(); }

void AdManager::Awake() {
  instance = this;
  // Makes the first interstitial due at time 0: with AdDelay 90 this stores -90, and ShowAd
  // computes -90 + 90 = 0.
  LastAdShownTime = -static_cast<float>(AdDelay);
  // Without a configuration host there is nothing to fetch: both addresses stay empty.
  const std::string& host = Net::settings().configHost;
  AllCommonUrl = host.empty() ? "" : host + kCommonPath;
  const char* category = CategoryPath(Game_Category);
  // The null test has to come before the concatenation, since appending a null pointer to a
  // std::string is undefined.
  MenuAdUrl = host.empty() || !category ? "" : host + category;
  // Setting the flag directly is enough here: no wait for the menu has begun, and LoadFirstScene
  // reads it later to choose a wait of zero.
  if (MenuAdUrl.empty()) IsMenuAdUnavailable = true;
  // The callback holds a Ref rather than a bare `this` and tests it at each scene load, so it does
  // nothing once the Ref yields null or while the component is inactive.
  world().scenes().OnSceneLoaded(*this, [ref = Ref<AdManager>(this)](const SceneInfo& s) {
    if (AdManager* m = ref.get(); m && m->isActiveAndEnabled()) m->OnSceneLoaded(s.buildIndex);
  });
}

void AdManager::OnDestroy() {
  // A newer manager may have put itself into `instance` in its own Awake; the comparison keeps
  // this one from clearing that entry.
  if (instance.get() == this) instance.reset();
}

void AdManager::Start() {
  SetLoading(true);
  LoadFirstScene();
  // The field holds the number of earlier starts while the store already counts this one: on the
  // first run the field is 0 and 1 is saved.
  SessionCount = SavedState::GetInt("SessionCount", 0);
  SavedState::SetInt("SessionCount", SessionCount + 1);
  gameObject().setName("AdManager");
  // Until this runs both positions are -1, which ShowAd and AskVideoNetwork treat as not ready.
  SetInitialAdIndex();
}

void AdManager::SetLoading(bool on) {
  if (GameObject* l = Loading.get()) l->SetActive(on);
}

void AdManager::LoadFirstScene() {
  SetLoading(false);
  // The key's presence decides, not its value. With the menu already loaded, a further call just
  // hides the indicator.
  if (SavedState::HasKey("IsGotWelcomeGift")) {
    if (!IsMenuLoaded) {
      Log("------OpenMenuScene");
      SetLoading(true);
      // Lets MenuAdUnavailable cut the wait short; it opens nothing while this is false.
      waitingForMenu_ = true;
      // The wait serves only the picture: when it is here, or known not to come, open now.
      const bool noWait = static_cast<bool>(menuAdImg) || IsMenuAdUnavailable;
      OpenMenuScene(noWait ? 0.0f : MenuWaitSeconds, false);
    }
    return;
  }
  Log("------Give welcome gift");
  // Saved before the page opens, so a player who quits on the gift page goes straight to the menu
  // next time.
  SavedState::SetString("IsGotWelcomeGift", "true");
  if (WelcomeGiftPage* page = WelcomeGiftPage::instance.get()) {
    page->Open();
  } else {
    // A start-up without the page (a scene built on its own) still reaches the menu.
    LogWarning("AdManager: no welcome gift page; going on to the menu");
    // Recurses one level at most: the key was saved just above, so the second pass takes the menu
    // branch.
    LoadFirstScene();
  }
}

void AdManager::MenuAdUnavailable() {
  if (IsMenuAdUnavailable) return;
  IsMenuAdUnavailable = true;
  Log("AdManager: no menu advert picture can come; the menu need not wait for it");
  // Starts a second routine beside the timed one. If the download fails after 3 seconds the menu
  // opens then, and the first routine wakes at 8, finds IsMenuLoaded set and ends.
  if (waitingForMenu_ && !IsMenuLoaded) OpenMenuScene(0, true);
}

void AdManager::OpenMenuScene(float waitTime, bool IsFromXml) { StartCoroutine(OpenMenuSceneRoutine(waitTime, IsFromXml)); }

Routine AdManager::OpenMenuSceneRoutine(float waitTime, bool isFromXml) {
  if (waitTime > 0) co_await WaitForSeconds{waitTime};
  // Tested after the wait because another routine may have opened the menu meanwhile. Nothing
  // suspends between here and setting the flag, so two routines cannot both load the scene.
  if (IsMenuLoaded) co_return;
  Log("-------- CallToOpenMenuScene IsFromXml=", isFromXml ? "True" : "False");
  CancelInvoke("OpenMenuScene");
  world().scenes().LoadScene(kMenuSceneIndex);
  IsMenuLoaded = true;
  waitingForMenu_ = false;
}

void AdManager::OnSceneLoaded(int buildIndex) {
  if (buildIndex != kMenuSceneIndex) return;
  SetLoading(false);
  if (AdInPages[0] == 1 && menuAdImg && !IsMenuAdOpened) {
    // The flag is set only when a live page took the call; otherwise the next load of the menu
    // tries again.
    if (service::CallInstance("MenuAdPage", "Open")) IsMenuAdOpened = true;
  }
}

void AdManager::SetInitialAdIndex() {
  Log("---- SetInitialAdIndex");
  // Starting at -1 makes the first step land on position 0. With the default list {1, 2, 3} both
  // rotations therefore begin with code 1.
  AdIndexAtRAdsList = -1;
  AdIndexAtVideoRAdsList = -1;
  RotationAdCheckCount = 0;
  setNextInterstitialAdIndex();
  RotationVideoAdCheckCount = 0;
  setNextVideoAdIndex();
}

namespace {
// One rotation step: at most three positions are tried; a list of zeros leaves the position
// on a 0 entry. An empty list is a configuration fault and leaves the position at 0.
void StepRotation(const std::vector<int>& list, int& index, int& checks) {
  // Moves at least one position, then skips 0 entries. From position 0 of {1, 0, 3} it passes
  // position 1 and stops at 2. `checks` is not reset here: callers zero it first, or the step
  // would have fewer tries left.
  do {
    ++checks;
    ++index;
    // Also covers the empty list, where size 0 brings the index back to 0 and the loop condition
    // then stops before reading an entry.
    if (index >= static_cast<int>(list.size())) index = 0;
  } while (!list.empty() && list[static_cast<size_t>(index)] == 0 && checks < 3);
}
}  // namespace

void AdManager::setNextInterstitialAdIndex() { StepRotation(RotationAdsList, AdIndexAtRAdsList, RotationAdCheckCount); }

void AdManager::setNextVideoAdIndex() {
  StepRotation(RotationVideoAdsList, AdIndexAtVideoRAdsList, RotationVideoAdCheckCount);
}

bool AdManager::isWifi_OR_Data_Availble() { return Net::IsNetworkReachable(); }

void AdManager::ShowToast(std::string msg) {
  // The message travels as a one-element argument array. A false result means that nothing took
  // the call, and the toast is then just logged.
  if (!service::CallInstance("WebViewController", "ShowToastMsg", Json::array({msg})))
    LogWarning("AdManager: no web view bridge for the toast \"", msg, "\"");
}

void AdManager::ShowMoreGames() { service::CallInstance("WebViewController", "ShowMoreGames"); }
void AdManager::ShowLCMoreGames() { service::CallInstance("LCMoreGames", "Open"); }
void AdManager::HideLCMoreGames() { service::CallInstance("LCMoreGames", "Close"); }

// Reflected names are strings separate from the member pointers, so renaming a member leaves its
// reflected name as it was.
void AdManager::Reflect(Reflector<AdManager>& r) {
  r.StaticField("instance", &AdManager::instance)
      .Field("Loading", &AdManager::Loading)
      .Field("Game_Category", &AdManager::Game_Category)
      .Field("menuAdDelay", &AdManager::menuAdDelay)
      .Field("PopUpDelayTime", &AdManager::PopUpDelayTime)
      .Field("IsMenuAdOpened", &AdManager::IsMenuAdOpened)
      .Field("IsMenuLoaded", &AdManager::IsMenuLoaded)
      .Field("SessionCount", &AdManager::SessionCount)
      .Field("MenuWaitSeconds", &AdManager::MenuWaitSeconds)
      .Field("AdIndexAtRAdsList", &AdManager::AdIndexAtRAdsList)
      .Field("AdIndexAtVideoRAdsList", &AdManager::AdIndexAtVideoRAdsList)
      .Field("RotationAdCheckCount", &AdManager::RotationAdCheckCount)
      .Field("RotationVideoAdCheckCount", &AdManager::RotationVideoAdCheckCount)
      .Field("WelcomeGiftReward", &AdManager::WelcomeGiftReward)
      .Field("RewardToWatchAnotherVideo", &AdManager::RewardToWatchAnotherVideo)
      .Field("VideoRewardCoins", &AdManager::VideoRewardCoins)
      .Field("VideoRewardType", &AdManager::VideoRewardType)
      .Field("AllCommonUrl", &AdManager::AllCommonUrl)
      .Field("MenuAdUrl", &AdManager::MenuAdUrl)
      .Field("RatingPopInLevels", &AdManager::RatingPopInLevels)
      .Field("SharingPopInLevels", &AdManager::SharingPopInLevels)
      .Field("RateCoins", &AdManager::RateCoins)
      .Field("ShareCoins", &AdManager::ShareCoins)
      .Field("RotationAdsList", &AdManager::RotationAdsList)
      .Field("RotationVideoAdsList", &AdManager::RotationVideoAdsList)
      .Field("RateDesc", &AdManager::RateDesc)
      .Field("ShareDesc", &AdManager::ShareDesc)
      .Field("LcAdDelay", &AdManager::LcAdDelay)
      .Field("LfAdDelay", &AdManager::LfAdDelay)
      .Field("PreLfAdDelay", &AdManager::PreLfAdDelay)
      .Field("LsAdDelay", &AdManager::LsAdDelay)
      .Field("AdDelay", &AdManager::AdDelay)
      .Field("LastAdShownTime", &AdManager::LastAdShownTime)
      .Field("ShareUrl", &AdManager::ShareUrl)
      .Field("AdInPages", &AdManager::AdInPages)
      .Field("MgImgLinkList", &AdManager::MgImgLinkList)
      .Field("MgLinkToList", &AdManager::MgLinkToList)
      .Field("MenuAdImgLink", &AdManager::MenuAdImgLink)
      .Field("MenuAdLinkTo", &AdManager::MenuAdLinkTo)
      .Field("MgLink", &AdManager::MgLink)
      .Field("ExitLink", &AdManager::ExitLink)
      .Field("YoutubeLink", &AdManager::YoutubeLink)
      .Field("TwitterLink", &AdManager::TwitterLink)
      .Field("FacebookLink", &AdManager::FacebookLink)
      .Field("InstagramLink", &AdManager::InstagramLink)
      .Field("IsMenuAdUnavailable", &AdManager::IsMenuAdUnavailable)
      // Pictures read as their size ("256x128"), "" while empty.
      .Property("menuAdImg", [](AdManager& m) { return SpriteText(m.menuAdImg); })
      .Property("MgImgList",
                [](AdManager& m) {
                  // Pictures still missing become "" instead of being left out, so positions match
                  // those in MgImgList.
                  std::vector<std::string> out;
                  for (const Sprite& s : m.MgImgList) out.push_back(SpriteText(s));
                  return out;
                })
      .Method("RunActions", &AdManager::RunActions)
      .Method("LoadFirstScene", &AdManager::LoadFirstScene)
      .Method("OpenMenuScene", &AdManager::OpenMenuScene)
      .Method("MenuAdUnavailable", &AdManager::MenuAdUnavailable)
      .Method("SetInitialAdIndex", &AdManager::SetInitialAdIndex)
      .Method("isWifi_OR_Data_Availble", &AdManager::isWifi_OR_Data_Availble)
      .Method("ShowToast", &AdManager::ShowToast)
      .Method("ShowMoreGames", &AdManager::ShowMoreGames)
      .Method("ShowLCMoreGames", &AdManager::ShowLCMoreGames)
      .Method("HideLCMoreGames", &AdManager::HideLCMoreGames);
  ReflectAdverts(r);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::AdManager)
