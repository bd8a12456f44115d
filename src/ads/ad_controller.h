#pragma once
// The one object that talks to the three ad networks: starts their SDKs, pre-loads
// interstitials and reward videos when the scheduler asks, shows them with a fixed fall-back
// order when the network whose turn it is has nothing ready, keeps the state of the one
// reward video that may be playing and reports its outcome to the scheduler once.
//
// Outcomes are tied to the show that asked for them: a signal that arrives twice, a reward
// signal that comes after the video closed, or a signal of a network that is not the one
// playing changes nothing.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "platform/services/admob_sandbox.h"
#include "platform/services/ironsource_sandbox.h"
#include "platform/services/vendor_ads_sandbox.h"

namespace kestrel {

class AdController : public Component {
  KESTREL_COMPONENT(AdController)
 public:
  static inline Ref<AdController> instance;

  std::unique_ptr<admob::InterstitialAd> AdmobInterstitial;
  admob::RewardBasedVideoAd* AdmobRewardBasedVideo = nullptr;
  std::string AdmobAdUnitID;
  std::string AdmobRewardID;
  std::string VendorGameID;
  std::string IronSourceID;
  std::string VendorPlacementId = "rewardedVideo";

  bool IsVendorVideoRequested = false;
  bool IsVendorAdRequested = false;
  bool IsRequestedAdmobRewardBasedVideo = false;
  bool IsRewardVideoRequested = false;
  bool IsVideoRewarded = false;
  bool IsEnableVendorInterstitial = false;
  bool IsEnableVendorReward = false;
  int RequestCount = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void RequestAdmobInterstitial();
  void RequestAdmobRewardBasedVideo();
  void LoadIronSourceInterstitial();
  bool IsIronSourceInterstitialAvailable();
  bool IsIronSourceRewardVideoAvailable();

  virtual void ShowAdmobInterstitial();
  virtual void ShowIronSourceInterstitial();
  virtual void ShowVendorAd();
  virtual void ShowAdmobRewardBasedVideo();
  virtual void ShowIronSourceRewardVideo();
  virtual void ShowVendorRewardedVideoAd();
  void ValidateIntegration();
  // After the test page's twin is gone, this object takes the SDK events back.
  void Resubscribe() { Subscribe(); }

  // The vendor network's result handlers (public for the tests).
  virtual void HandleShowResult(vendor_ads::ShowResult result);
  virtual void HandleVideoShowResult(vendor_ads::ShowResult result);

  void OnApplicationPause(bool paused);

  // Which network's reward video is playing ("none" between shows); for the driver.
  std::string videoShowing() const;

  static void Reflect(Reflector<AdController>& r);
  // The fields and operations this type shares with the test page's twin.
  template <class T>
  static void ReflectCommon(Reflector<T>& r);

 protected:
  enum class Net { none, admob, ironsource, vendor };
  // Sets `instance`; the test page's twin keeps its own.
  virtual void RegisterInstance();
  // Hands the SDKs this object's handlers (each SDK event has one subscriber).
  void Subscribe();

  bool AdmobInterstitialLoaded() const;
  // A reward video of `net` starts: its outcome goes to the scheduler's request of now.
  virtual void BeginVideoShow(Net net);
  // Reports the outcome of the show of `net` once; anything else is dropped.
  void ReportVideo(Net net, bool rewarded);
  void Toast(const std::string& msg);
  bool IsAdmobVideoLoaded() const;
  // Shows the video of `net` as the one playing now (flags set by the caller's chain).
  void PlayVideo(Net net);

  // AdMob interstitial events.
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();

  friend class AdsDisplayCheck;
  Net videoShowing_ = Net::none;
  uint64_t videoRequest_ = 0;  // the scheduler's reward request the playing video answers
};

}  // namespace kestrel
