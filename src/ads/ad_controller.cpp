/*
 * Loads and shows interstitials and reward videos from three ad networks, turning to another
 * network when the one asked for has nothing ready. Start initialises the SDKs and Subscribe hangs
 * handlers on their shared event objects, so results arrive as callbacks rather than return
 * values. A reward video is tracked through its show: videoShowing_ names the network whose events
 * count, and videoRequest_ holds the AdManager request being answered. Handlers that settle an
 * outcome compare videoShowing_ with their own network first, and ReportVideo passes AdManager at
 * most one outcome per show. The reward show methods share IsRewardVideoRequested as their guard.
 */
#include "ads/ad_controller.h"

#include "ads/ad_manager.h"
#include "ads/ads_display_check.h"
#include "platform/core/application.h"
#include "platform/core/log.h"

namespace kestrel {

namespace {

// A handler that calls `fn` on the controller while it lives.
template <class Fn>
auto On(AdController* self, Fn fn) {
  // Captures a Ref rather than the raw pointer, because an SDK may call back after the controller
  // is gone; the call is then dropped. The generic argument pack lets one helper fit handlers with
  // no argument, a message or a show result.
  return [ref = Ref<AdController>(self), fn](auto&&... args) {
    if (AdController* c = ref.get()) (c->*fn)(std::forward<decltype(args)>(args)...);
  };
}

}  // namespace

void AdController::RegisterInstance() { instance = this; }

void AdController::Awake() {
  RegisterInstance();
  // The pause callback goes through a Ref for the same reason as the ad handlers.
  Application::OnPause(*this, [ref = Ref<AdController>(this)](bool paused) {
    if (AdController* c = ref.get()) c->OnApplicationPause(paused);
  });
}

void AdController::Start() {
  // Both request guards start clear; a value left true here would make the first load or show
  // return early.
  IsRequestedAdmobRewardBasedVideo = false;
  IsRewardVideoRequested = false;
  admob::Initialize(AdmobAdUnitID);
  AdmobRewardBasedVideo = &admob::RewardBasedVideoAd::Instance();
  // Handlers go on before the IronSource and vendor SDKs are initialised below, so events raised
  // during their start-up find them in place.
  Subscribe();
  if (vendor_ads::IsSupported()) vendor_ads::Initialize(VendorGameID);
  // IronSource is initialised once per ad unit: one call for reward videos, one for interstitials.
  ironsource::Init(IronSourceID, ironsource::AdUnit::REWARDED_VIDEO);
  ironsource::Init(IronSourceID, ironsource::AdUnit::INTERSTITIAL);
  ironsource::ShouldTrackNetworkState(true);
}

void AdController::OnDestroy() {
  // Only the interstitial is owned here. The reward video object is a shared instance, so it is
  // left alone, and its handlers go quiet through their Ref.
  if (AdmobInterstitial) AdmobInterstitial->Destroy();
  AdmobInterstitial.reset();
}

// Assigns the handlers of the AdMob video singleton and the IronSource event table. Both are
// shared and can outlive this controller, so handlers that need it look it up through a Ref on
// each event. Handlers that only log capture nothing.
void AdController::Subscribe() {
  // Lets Subscribe work without Start having fetched the instance.
  if (!AdmobRewardBasedVideo) AdmobRewardBasedVideo = &admob::RewardBasedVideoAd::Instance();
  admob::RewardBasedVideoAd& v = *AdmobRewardBasedVideo;
  Ref<AdController> ref(this);
  v.OnAdLoaded = [] { Log("---- Admob reward based video loaded"); };
  v.OnAdFailedToLoad = [ref](const std::string& message) {
    AdController* c = ref.get();
    if (!c) return;
    Log("---- Admob reward based video failed to load: ", message);
    // Must be cleared before the retry, since RequestAdmobRewardBasedVideo returns at once while
    // it is set. It also lets a later explicit request load again once the retry is used up.
    c->IsRequestedAdmobRewardBasedVideo = false;
    // One automatic retry, until the next reward or close.
    if (c->RequestCount == 0) {
      c->RequestAdmobRewardBasedVideo();
      // With RequestCount at 0 the first failure asks again and sets it to 1; a second failure
      // then finds 1 and stops, which prevents an endless loop of loads while offline.
      c->RequestCount = 1;
    }
  };
  // Wipes a reward left from an earlier show, so closing this video early reports false. The
  // network test keeps a stray AdMob event from wiping a reward earned on another network.
  auto clearReward = [ref] {
    AdController* c = ref.get();
    if (c && c->videoShowing_ == Net::admob) c->IsVideoRewarded = false;
  };
  v.OnAdOpening = clearReward;
  v.OnAdStarted = clearReward;
  v.OnAdRewarded = [ref](const admob::Reward& reward) {
    AdController* c = ref.get();
    if (!c) return;
    Log("-------- Admob HandleRewardBasedVideoRewarded event received for ", reward.amount, " ", reward.type);
    if (c->videoShowing_ != Net::admob) {
      LogWarning("---- Admob reward for a video that is not playing: not counted");
      return;
    }
    // The reward is only noted here; AdManager hears of it when the video closes. Resetting
    // RequestCount gives the next load its one retry back.
    c->IsVideoRewarded = true;
    c->RequestCount = 0;
    c->IsRequestedAdmobRewardBasedVideo = false;
    c->IsRewardVideoRequested = false;
  };
  v.OnAdClosed = [ref] {
    AdController* c = ref.get();
    if (!c) return;
    Log("---- Admob reward based video closed");
    if (c->videoShowing_ != Net::admob) return;  // a second "closed" of the same show
    // The result is read before the delivery below, which may run other code that changes the
    // flag.
    const bool rewarded = c->IsVideoRewarded;
    c->RequestCount = 0;
    c->IsRequestedAdmobRewardBasedVideo = false;
    c->IsRewardVideoRequested = false;
    // The flags are reset before this call, so code that reacts to the outcome by asking for
    // another video is not turned away by the guard.
    c->ReportVideo(Net::admob, rewarded);
    // Loads the next video ahead of time. This works only because IsRequestedAdmobRewardBasedVideo
    // was cleared above.
    c->RequestAdmobRewardBasedVideo();
  };
  v.OnAdLeavingApplication = [] { Log("---- Admob reward based video leaving the application"); };

  ironsource::Events& e = ironsource::events();
  e.onInterstitialAdReady = [] { Log("---- IronSource interstitial ready"); };
  e.onInterstitialAdLoadFailed = [](const ironsource::Error& err) {
    Log("---- IronSource interstitial load failed: ", err.code, " ", err.description);
  };
  e.onInterstitialAdShowSucceeded = [] { Log("---- IronSource interstitial show succeeded"); };
  e.onInterstitialAdShowFailed = [](const ironsource::Error& err) {
    Log("---- IronSource interstitial show failed: ", err.code, " ", err.description);
  };
  e.onInterstitialAdClicked = [] { Log("---- IronSource interstitial clicked"); };
  e.onInterstitialAdOpened = [] { Log("---- IronSource interstitial opened"); };
  e.onInterstitialAdClosed = [] { Log("---- IronSource interstitial closed"); };

  // Starts the show as unrewarded: if no reward event follows, the closed handler reports false.
  e.onRewardedVideoAdOpened = [ref] {
    AdController* c = ref.get();
    if (c && c->videoShowing_ == Net::ironsource) c->IsVideoRewarded = false;
  };
  e.onRewardedVideoAdRewarded = [ref](const ironsource::Placement&) {
    AdController* c = ref.get();
    if (!c) return;
    Log("----- IronSource Reward video rewarded event");
    // After "closed" the outcome has been reported: a late reward is not counted.
    if (c->videoShowing_ != Net::ironsource) {
      LogWarning("----- IronSource reward after the video closed: not counted");
      return;
    }
    c->IsVideoRewarded = true;
    c->IsRewardVideoRequested = false;
  };
  e.onRewardedVideoAdClosed = [ref] {
    AdController* c = ref.get();
    if (!c) return;
    Log("----- IronSource Reward video Closed event IsVideoRewarded=", c->IsVideoRewarded ? "True" : "False");
    // ReportVideo resets videoShowing_ to none, so a repeated "closed" stops here and cannot
    // deliver twice.
    if (c->videoShowing_ != Net::ironsource) return;
    c->IsRewardVideoRequested = false;
    c->ReportVideo(Net::ironsource, c->IsVideoRewarded);
  };
  e.onRewardedVideoAvailabilityChanged = [](bool available) {
    Log("---- IronSource reward video available=", available ? "True" : "False");
  };
  e.onRewardedVideoAdStarted = [] { Log("---- IronSource reward video started"); };
  e.onRewardedVideoAdEnded = [] { Log("---- IronSource reward video ended"); };
  e.onRewardedVideoAdShowFailed = [ref](const ironsource::Error& err) {
    AdController* c = ref.get();
    if (!c) return;
    Log("---- IronSource reward video show failed: ", err.code, " ", err.description);
    // No "closed" follows a failed show: without this the guard would block every later video.
    if (c->videoShowing_ != Net::ironsource) return;
    // Ends the show without going through ReportVideo, so AdManager receives no outcome for it;
    // the player sees the toast instead.
    c->videoShowing_ = Net::none;
    c->IsRewardVideoRequested = false;
    c->Toast("Video not ready to display");
  };
}

// ---- pre-loading ----

void AdController::RequestAdmobInterstitial() {
  // Creates and loads one interstitial at a time. The object's existence is the guard, so an ad
  // still loading also counts as present; AdmobInterstitialLoaded is the test for one that can be
  // shown. Closing or a failed load drops the object and so allows the next request.
  Log("----------  Admob RequestInterstitial Ad 11111111");
  if (AdmobInterstitial) {
    Log("------ Admob Ad Ready Already(interstitial) so returning");
    return;
  }
  Log("---------- Admob RequestInterstitial Load ad call ..");
  AdmobInterstitial = std::make_unique<admob::InterstitialAd>(AdmobAdUnitID);
  admob::InterstitialAd& ad = *AdmobInterstitial;
  // The handlers are attached before LoadAd so that an early result is not missed.
  ad.OnAdLoaded = On(this, &AdController::HandleAdLoaded);
  ad.OnAdFailedToLoad = On(this, &AdController::HandleAdFailedToLoad);
  ad.OnAdOpening = On(this, &AdController::HandleAdOpened);
  ad.OnAdClosed = On(this, &AdController::HandleAdClosed);
  ad.OnAdLeavingApplication = On(this, &AdController::HandleAdLeftApplication);
  ad.LoadAd(admob::AdRequest{});
}

// The flag covers both a load in progress and a loaded video. It is cleared by a failed load, a
// reward or a close, and until then further requests do nothing.
void AdController::RequestAdmobRewardBasedVideo() {
  if (IsRequestedAdmobRewardBasedVideo) {
    Log("---- Request Admob Reward based video alreay loaded so returing");
    return;
  }
  Log("---------- Request Admob RewardBasedVideo Load call..");
  IsRequestedAdmobRewardBasedVideo = true;
  if (!AdmobRewardBasedVideo) AdmobRewardBasedVideo = &admob::RewardBasedVideoAd::Instance();
  AdmobRewardBasedVideo->LoadAd(admob::AdRequest{}, AdmobRewardID);
}

// Asks for a load only when none is ready, so a waiting ad is not requested again.
void AdController::LoadIronSourceInterstitial() {
  const bool ready = ironsource::IsInterstitialReady();
  Log("---- Load Ironsource Interstitial is available=", ready ? "True" : "False");
  if (!ready) ironsource::LoadInterstitial();
}

bool AdController::IsIronSourceInterstitialAvailable() { return ironsource::IsInterstitialReady(); }
bool AdController::IsIronSourceRewardVideoAvailable() { return ironsource::IsRewardedVideoAvailable(); }

// False both when no ad was requested and when one is still loading.
bool AdController::AdmobInterstitialLoaded() const { return AdmobInterstitial && AdmobInterstitial->IsLoaded(); }

bool AdController::IsAdmobVideoLoaded() const { return AdmobRewardBasedVideo && AdmobRewardBasedVideo->IsLoaded(); }

// ---- interstitials ----

void AdController::ShowAdmobInterstitial() {
  // Tries AdMob, then IronSource, then the vendor if enabled. With none of them available the call
  // ends silently.
  if (AdmobInterstitialLoaded()) {
    AdmobInterstitial->Show();
  } else if (IsIronSourceInterstitialAvailable()) {
    ShowIronSourceInterstitial();
  } else if (IsEnableVendorInterstitial) {
    ShowVendorAd();
  }
}

// The same fallback with IronSource first and AdMob second. It shows AdMob's ad directly rather
// than through ShowAdmobInterstitial, which keeps the two methods from calling each other back and
// forth.
void AdController::ShowIronSourceInterstitial() {
  if (IsIronSourceInterstitialAvailable()) {
    ironsource::ShowInterstitial();
  } else if (AdmobInterstitialLoaded()) {
    AdmobInterstitial->Show();
  } else if (IsEnableVendorInterstitial) {
    ShowVendorAd();
  } else {
    Log("------- Interstital ads not ready to display");
  }
}

void AdController::ShowVendorAd() {
  if (IsVendorAdRequested || !vendor_ads::IsReady()) return;
  // Set before Show, because HandleShowResult ignores a result that arrives while this is false.
  // If it were set afterwards, a result delivered inside Show would be dropped and the flag would
  // stay true, blocking later vendor ads.
  IsVendorAdRequested = true;
  vendor_ads::Show({On(this, &AdController::HandleShowResult)});
}

// Ends a vendor interstitial. Finished and skipped are only logged; a failure moves on to AdMob
// and then IronSource, each checked for a ready ad first.
void AdController::HandleShowResult(vendor_ads::ShowResult result) {
  if (!IsVendorAdRequested) return;  // a second result of the same show
  IsVendorAdRequested = false;
  switch (result) {
    case vendor_ads::ShowResult::Finished: Log("---- Vendor interstitial finished"); break;
    case vendor_ads::ShowResult::Skipped: Log("---- Vendor interstitial skipped"); break;
    case vendor_ads::ShowResult::Failed:
      Log("---- Vendor interstitial failed, trying the other networks");
      if (AdmobInterstitialLoaded()) {
        AdmobInterstitial->Show();
      } else if (IsIronSourceInterstitialAvailable()) {
        ShowIronSourceInterstitial();
      } else {
        Log("---- No interstitial of any network to show after the vendor's failure");
      }
      break;
  }
}

void AdController::HandleAdLoaded() { Log("---- Admob interstitial loaded"); }

// Drops the failed ad so that the next RequestAdmobInterstitial builds a new one. Unlike the
// reward video, there is no automatic retry.
void AdController::HandleAdFailedToLoad(const std::string& message) {
  Log("------- Admob HandleFailedToReceiveAd event received with message: ", message);
  if (AdmobInterstitial) AdmobInterstitial->Destroy();
  AdmobInterstitial.reset();
}

void AdController::HandleAdOpened() { Log("---- Admob interstitial opening"); }

// A shown interstitial is used up, so it is released here; a new one is loaded only when
// RequestAdmobInterstitial is called again.
void AdController::HandleAdClosed() {
  Log("-------- Admob HandleAdClosed event received");
  if (AdmobInterstitial) AdmobInterstitial->Destroy();
  AdmobInterstitial.reset();
}

void AdController::HandleAdLeftApplication() { Log("---- Admob interstitial leaving the application"); }

// ---- reward videos ----

void AdController::BeginVideoShow(Net net) {
  // Opens a new show and remembers which AdManager request it serves, or 0 without an AdManager.
  // The number is taken now because the outcome comes later, when AdManager may be on another
  // request: a show begun for request 7 still reports 7.
  videoShowing_ = net;
  videoRequest_ = AdManager::instance ? AdManager::instance->rewardRequest() : 0;
}

// Starts the network's video without touching videoRequest_, so a fallback keeps the number taken
// by BeginVideoShow. The vendor is not handled here; ShowVendorRewardedVideoAd starts its own. For
// AdMob the caller must have checked IsAdmobVideoLoaded, since the pointer is used unchecked.
void AdController::PlayVideo(Net net) {
  // Set before the SDK call, so events raised while it runs already match the network.
  videoShowing_ = net;
  if (net == Net::admob) AdmobRewardBasedVideo->Show();
  else if (net == Net::ironsource) ironsource::ShowRewardedVideo();
}

// Closes the show and passes its outcome on with the stored request number. An outcome for a
// network that is not showing is dropped.
void AdController::ReportVideo(Net net, bool rewarded) {
  if (videoShowing_ != net) {
    LogWarning("---- Reward video outcome of a show that is over: dropped");
    return;
  }
  // Cleared before the delivery: a repeated outcome is then refused, and a new show begun during
  // the delivery is not overwritten afterwards.
  videoShowing_ = Net::none;
  if (AdManager* m = AdManager::instance.get()) m->DeliverVideoOutcome(rewarded, videoRequest_);
}

// Prefers AdMob, then IronSource, then the vendor if enabled. The guard is raised before the video
// starts and lowered by the handlers of the network that played.
void AdController::ShowAdmobRewardBasedVideo() {
  if (IsRewardVideoRequested) {
    Log("---- Admob reward video already showing so returning");
    return;
  }
  if (IsAdmobVideoLoaded()) {
    IsRewardVideoRequested = true;
    BeginVideoShow(Net::admob);
    PlayVideo(Net::admob);
  } else if (IsIronSourceRewardVideoAvailable()) {
    IsRewardVideoRequested = true;
    BeginVideoShow(Net::ironsource);
    PlayVideo(Net::ironsource);
  } else if (IsEnableVendorReward) {
    // IsRewardVideoRequested is left false on this path on purpose of order: the vendor method
    // tests the same flag and would return if it were already set.
    ShowVendorRewardedVideoAd();
  } else {
    Toast("--------- Video not ready to display");
  }
}

// Mirrors ShowAdmobRewardBasedVideo with IronSource first; the guard, the request number and the
// vendor fallback work the same way.
void AdController::ShowIronSourceRewardVideo() {
  if (IsRewardVideoRequested) {
    Log("---- IronSource reward video already showing so returning");
    return;
  }
  if (IsIronSourceRewardVideoAvailable()) {
    IsRewardVideoRequested = true;
    BeginVideoShow(Net::ironsource);
    PlayVideo(Net::ironsource);
  } else if (IsAdmobVideoLoaded()) {
    IsRewardVideoRequested = true;
    BeginVideoShow(Net::admob);
    PlayVideo(Net::admob);
  } else if (IsEnableVendorReward) {
    ShowVendorRewardedVideoAd();
  } else {
    Toast("Video not ready to display");
  }
}

void AdController::ShowVendorRewardedVideoAd() {
  if (IsRewardVideoRequested) {
    Log("---- Vendor reward video already showing so returning");
    return;
  }
  if (IsVendorVideoRequested) return;
  // The show and both flags are set up before vendor_ads::Show, because HandleVideoShowResult
  // drops a result unless videoShowing_ is already vendor.
  BeginVideoShow(Net::vendor);
  IsVendorVideoRequested = true;
  IsRewardVideoRequested = true;
  vendor_ads::Show(VendorPlacementId, {On(this, &AdController::HandleVideoShowResult)});
}

// Settles a vendor video. Finished reports a reward and skipped reports none, while a failure
// hands the request to IronSource or, failing that, AdMob. Both flags are lowered before any
// report, so a new video can be asked for from within it.
void AdController::HandleVideoShowResult(vendor_ads::ShowResult result) {
  if (videoShowing_ != Net::vendor) {
    LogWarning("---- Vendor video result of a show that is over: dropped");
    return;
  }
  IsVendorVideoRequested = false;
  IsRewardVideoRequested = false;
  switch (result) {
    case vendor_ads::ShowResult::Finished:
      Log("---- Vendor reward video finished");
      ReportVideo(Net::vendor, true);
      break;
    case vendor_ads::ShowResult::Skipped:
      Log("---- Vendor reward video skipped");
      ReportVideo(Net::vendor, false);
      break;
    case vendor_ads::ShowResult::Failed:
      Log("---- Vendor reward video failed, trying the other networks");
      // The same request goes on with another network's video.
      if (IsIronSourceRewardVideoAvailable()) {
        PlayVideo(Net::ironsource);
      } else if (IsAdmobVideoLoaded()) {
        PlayVideo(Net::admob);
      } else {
        // Without this a repeated vendor result would pass the check at the top and run the
        // fallback again.
        videoShowing_ = Net::none;
        Toast("Video not ready to display");
        Log("---- No reward video of any network after the vendor's failure");
      }
      break;
  }
}

void AdController::ValidateIntegration() {
  Log("---- IronSource Validate Integration");
  ironsource::ValidateIntegration();
}

void AdController::OnApplicationPause(bool paused) {
  Log("---- OnApplicationPause isPaused=", paused ? "True" : "False");
  // Passes the app's pause state on to the IronSource SDK, which does not learn of it from this
  // engine by itself.
  ironsource::OnApplicationPause(paused);
}

void AdController::Toast(const std::string& msg) { AdManager::ShowToastAnywhere(msg); }

// Text form of the private state, published as a property by ReflectCommon. The return after the
// switch covers a value outside the four enumerators.
std::string AdController::videoShowing() const {
  switch (videoShowing_) {
    case Net::none: return "none";
    case Net::admob: return "admob";
    case Net::ironsource: return "ironsource";
    case Net::vendor: return "vendor";
  }
  return "none";
}

// The static instance is registered here and not in ReflectCommon, so the shared list can serve
// another component type without publishing this field there.
void AdController::Reflect(Reflector<AdController>& r) {
  r.StaticField("instance", &AdController::instance);
  ReflectCommon(r);
}

// Registers the ad controller's members on the reflector of T, so that two component types expose
// the same names. A member added to the controller needs a line here to be reachable by name.
template <class T>
void AdController::ReflectCommon(Reflector<T>& r) {
  r.Field("AdmobAdUnitID", &AdController::AdmobAdUnitID);
  r.Field("AdmobRewardID", &AdController::AdmobRewardID);
  r.Field("VendorGameID", &AdController::VendorGameID);
  r.Field("IronSourceID", &AdController::IronSourceID);
  r.Field("VendorPlacementId", &AdController::VendorPlacementId);
  r.Field("IsVendorVideoRequested", &AdController::IsVendorVideoRequested);
  r.Field("IsVendorAdRequested", &AdController::IsVendorAdRequested);
  r.Field("IsRequestedAdmobRewardBasedVideo", &AdController::IsRequestedAdmobRewardBasedVideo);
  r.Field("IsRewardVideoRequested", &AdController::IsRewardVideoRequested);
  r.Field("IsVideoRewarded", &AdController::IsVideoRewarded);
  r.Field("IsEnableVendorInterstitial", &AdController::IsEnableVendorInterstitial);
  r.Field("IsEnableVendorReward", &AdController::IsEnableVendorReward);
  r.Field("RequestCount", &AdController::RequestCount);
  // Exposes only whether an interstitial object exists, which is also true while it is still
  // loading.
  r.Property("hasAdmobInterstitial", [](const AdController& c) { return static_cast<bool>(c.AdmobInterstitial); });
  r.Property("videoShowing", [](const AdController& c) { return c.videoShowing(); });
  r.Method("RequestAdmobInterstitial", &AdController::RequestAdmobInterstitial);
  r.Method("RequestAdmobRewardBasedVideo", &AdController::RequestAdmobRewardBasedVideo);
  r.Method("LoadIronSourceInterstitial", &AdController::LoadIronSourceInterstitial);
  r.Method("IsIronSourceInterstitialAvailable", &AdController::IsIronSourceInterstitialAvailable);
  r.Method("IsIronSourceRewardVideoAvailable", &AdController::IsIronSourceRewardVideoAvailable);
  r.Method("ShowAdmobInterstitial", &AdController::ShowAdmobInterstitial);
  r.Method("ShowIronSourceInterstitial", &AdController::ShowIronSourceInterstitial);
  r.Method("ShowVendorAd", &AdController::ShowVendorAd);
  r.Method("ShowAdmobRewardBasedVideo", &AdController::ShowAdmobRewardBasedVideo);
  r.Method("ShowIronSourceRewardVideo", &AdController::ShowIronSourceRewardVideo);
  r.Method("ShowVendorRewardedVideoAd", &AdController::ShowVendorRewardedVideoAd);
  r.Method("ValidateIntegration", &AdController::ValidateIntegration);
}

// The template's body is in this source file, so the types that use it are instantiated here;
// another T would need its own line to link.
template void AdController::ReflectCommon(Reflector<AdController>&);
template void AdController::ReflectCommon(Reflector<AdsDisplayCheck>&);

KESTREL_REGISTER(AdController)

}  // namespace kestrel
