#pragma once
// The hub of the service layer: created in the start-up scene and kept for the whole run. It
// runs the start-up flow (welcome gift on the very first start, then the menu scene as soon as
// the menu advert picture has arrived, or 8 seconds later at the latest), holds the remote
// configuration values the configuration reader writes, and passes the pages' calls on to the
// other service objects.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "platform/ui/sprite.h"

namespace kestrel {

class AdManager : public Component {
  KESTREL_COMPONENT(AdManager)
 public:
  enum class PageType { Menu = 0, LvlSelection = 1, Upgrade = 2, UpgradeGun = 3, InGame = 4, LC = 5, LF = 6, PreLF = 7 };
  enum class RewardType { WelcomeGift = 0, Coins = 1, DoubleCoins = 2, Resume = 3, WatchVideoAgain = 4 };
  enum class RewardDescType { WelcomeGift = 0, WatchVideo = 1, Sharing = 2, Rating = 3, Notification = 4, Other = 5 };
  enum class GameCategory { Driving = 0, Simulation = 1, Action = 2, Racing = 3, Casual = 4, Tapping = 5, Match3 = 6, Other = 7 };
  // Called once with whether the video was watched to the end.
  using RewardVideoCallback = std::function<void(bool rewarded)>;

  static Ref<AdManager> instance;

  // ---- start-up and pages ----
  Ref<GameObject> Loading;  // loading indicator shown while the menu scene is being opened
  GameCategory Game_Category = GameCategory::Action;
  float menuAdDelay = 1;     // seconds before the menu advert page shows its picture
  float PopUpDelayTime = 1;  // seconds before a rate or share pop-up opens
  bool IsMenuAdOpened = false;
  bool IsMenuLoaded = false;
  int SessionCount = 0;
  // Longest wait for the menu advert picture before the menu opens anyway.
  float MenuWaitSeconds = 8;

  // ---- rotations and rewards ----
  int AdIndexAtRAdsList = -1;
  int AdIndexAtVideoRAdsList = -1;
  int RotationAdCheckCount = 0;
  int RotationVideoAdCheckCount = 0;
  int WelcomeGiftReward = 1000;
  int RewardToWatchAnotherVideo = 500;
  int VideoRewardCoins = 0;
  RewardType VideoRewardType = RewardType::WelcomeGift;
  RewardVideoCallback RewardSuccessEvent;

  // ---- remote configuration (defaults until a file is read) ----
  std::string AllCommonUrl;
  std::string MenuAdUrl;
  std::vector<int> RatingPopInLevels;
  std::vector<int> SharingPopInLevels;
  int RateCoins = 500;
  int ShareCoins = 500;
  std::vector<int> RotationAdsList{1, 2, 3};
  std::vector<int> RotationVideoAdsList{1, 2, 3};
  std::string RateDesc;
  std::string ShareDesc;
  float LcAdDelay = 1.5f;
  float LfAdDelay = 1.5f;
  float PreLfAdDelay = 0.5f;
  float LsAdDelay = 0.5f;
  int AdDelay = 90;
  float LastAdShownTime = -90;
  std::string ShareUrl;
  std::array<int, 6> AdInPages{1, 0, 0, 4, 0, 6};
  std::vector<std::string> MgImgLinkList;
  std::vector<std::string> MgLinkToList;
  std::vector<Sprite> MgImgList;  // an entry is empty until its download ends
  std::string MenuAdImgLink;
  std::string MenuAdLinkTo;
  std::string MgLink;
  std::string ExitLink;
  Sprite menuAdImg;

  // The maker's social pages.
  std::string YoutubeLink;
  std::string TwitterLink;
  std::string FacebookLink;
  std::string InstagramLink;

  // True once the start-up knows no menu advert picture can come this run (no configuration
  // host, no network, no picture named, or its download failed): the menu need not wait.
  bool IsMenuAdUnavailable = false;

  // Host-relative paths of the configuration files.
  static constexpr const char* kCommonPath = "/ads2018/allcomman.xml";
  static const char* CategoryPath(GameCategory c);  // null outside 0..7

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // What a page tells the service layer when it shows (LvlNo and score for the level pages).
  void RunActions(PageType CurrentPage, int LvlNo, int score);

  void LoadFirstScene();
  void OpenMenuScene(float waitTime, bool IsFromXml);
  // The configuration reader found that no menu advert picture will come.
  void MenuAdUnavailable();
  void SetInitialAdIndex();
  void setNextInterstitialAdIndex();
  void setNextVideoAdIndex();
  bool isWifi_OR_Data_Availble();
  void ShowToast(std::string msg);

  // ---- adverts and rewards (ad_manager_adverts.cpp) ----
  // Pre-loads an interstitial, waiting half the time left of the spacing.
  void RequestAd();
  void RequestAdWithDelay();
  void RequestRewardVideo();
  // Shows the interstitial whose turn it is, at most once per AdDelay counted from the attempt.
  void ShowAd();
  // The reward video whose turn it is; the outcome pays `coins` by `type` (CallbacksController).
  void ShowRewardVideo(int coins, RewardType type);
  // The reward video whose turn it is; `SuccessCallback` gets the outcome once. A callback
  // still waiting for an earlier request is replaced and never called.
  void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
  // The outcome of the newest reward request; delivered once, later reports are dropped.
  void VideoWatchedSuccessfully(bool isRewarded);
  // The outcome of reward request `request` (the one the playing video answers): delivered
  // only while it is the newest request and not yet answered.
  void DeliverVideoOutcome(bool isRewarded, uint64_t request);
  uint64_t rewardRequest() const { return rewardRequest_; }
  bool rewardPending() const { return rewardArmed_; }
  // A reward show of the ad test page: a request of its own, without a page callback.
  uint64_t ExpectVideoOutcome();
  // Schedules the rate or the share pop-up after a level; true when one was scheduled.
  bool CheckAndDisplayPopUp(int LvlNo);
  // After `waitTime` seconds of game time pays `coins` with the coins pop-up.
  void AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc);
  void FacebookShare(int rewardCoins);
  void YoutubeSubscribe(int rewardCoins);
  void TwitterFollow(int rewardCoins);
  void FBLike(int rewardCoins);
  void InstagramFollow(int rewardCoins);
  void ShareIT();
  // A toast through the live AdManager, or straight to the toast bridge without one.
  static void ShowToastAnywhere(const std::string& msg);

  // Pass-throughs (each skips when its class has no live instance).
  void ShowRatePopUp();
  void ShowSharePopUp();
  void ShowLeaderBoards();
  void ShowAchievements();
  void SubmitScore(int score);
  void UnlockAchievements(int LvlNo);
  void ShowSocialBtns();
  void HideSocialBtns();
  void GoToPush();

  // Pass-throughs to the cross-promotion pages.
  void ShowMoreGames();
  void ShowLCMoreGames();
  void HideLCMoreGames();

  // Opens a web or store address through the desktop's link opener.
  void OpenLink(const std::string& url);

  // What sharing hands on: the configured share link, or the game's store page.
  std::string GameLink() const;

  // The game's package identifier (services.json).
  static std::string PackageId();

  static void Reflect(Reflector<AdManager>& r);

 private:
  static void ReflectAdverts(Reflector<AdManager>& r);
  void ArmRewardRequest();
  void AskVideoNetwork();
  Routine AddCoinsAfter(float waitTime, int coins, RewardDescType desc);
  void PaySocial(int rewardCoins);
  void OpenSocialPage(const std::string& link, const char* savedKey, int rewardCoins);
  void CallPlugin(const char* method, const std::string& argument);
  // The newest reward request and whether its outcome is still awaited.
  uint64_t rewardRequest_ = 0;
  bool rewardArmed_ = false;

  Routine OpenMenuSceneRoutine(float waitTime, bool isFromXml);
  void OnSceneLoaded(int buildIndex);
  void SetLoading(bool on);
  // LoadFirstScene took its menu path and is waiting for the picture.
  bool waitingForMenu_ = false;
};

template <>
struct EnumNames<AdManager::PageType> {
  using E = AdManager::PageType;
  static constexpr std::array values{std::pair{E::Menu, "Menu"},       std::pair{E::LvlSelection, "LvlSelection"},
                                     std::pair{E::Upgrade, "Upgrade"}, std::pair{E::UpgradeGun, "UpgradeGun"},
                                     std::pair{E::InGame, "InGame"},   std::pair{E::LC, "LC"},
                                     std::pair{E::LF, "LF"},           std::pair{E::PreLF, "PreLF"}};
};
template <>
struct EnumNames<AdManager::RewardType> {
  using E = AdManager::RewardType;
  static constexpr std::array values{std::pair{E::WelcomeGift, "WelcomeGift"}, std::pair{E::Coins, "Coins"},
                                     std::pair{E::DoubleCoins, "DoubleCoins"}, std::pair{E::Resume, "Resume"},
                                     std::pair{E::WatchVideoAgain, "WatchVideoAgain"}};
};
template <>
struct EnumNames<AdManager::RewardDescType> {
  using E = AdManager::RewardDescType;
  static constexpr std::array values{std::pair{E::WelcomeGift, "WelcomeGift"}, std::pair{E::WatchVideo, "WatchVideo"},
                                     std::pair{E::Sharing, "Sharing"},         std::pair{E::Rating, "Rating"},
                                     std::pair{E::Notification, "Notification"}, std::pair{E::Other, "Other"}};
};
template <>
struct EnumNames<AdManager::GameCategory> {
  using E = AdManager::GameCategory;
  static constexpr std::array values{std::pair{E::Driving, "Driving"}, std::pair{E::Simulation, "Simulation"},
                                     std::pair{E::Action, "Action"},   std::pair{E::Racing, "Racing"},
                                     std::pair{E::Casual, "Casual"},   std::pair{E::Tapping, "Tapping"},
                                     std::pair{E::Match3, "Match3"},   std::pair{E::Other, "Other"}};
};

}  // namespace kestrel
