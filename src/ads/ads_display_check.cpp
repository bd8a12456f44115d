/*
 * Runs ad shows that ask a single network and never fall back to another. A show first checks that
 * its network has something ready, then starts it or raises a toast. Reward videos share two
 * pieces of state, the IsRewardVideoRequested flag and videoShowing_, which are set before
 * playback starts and decide whether a later press or result is accepted.
 */
#include "ads/ads_display_check.h"

#include "ads/ad_manager.h"
#include "platform/core/log.h"

namespace kestrel {

void AdsDisplayCheck::OnDestroy() {
  AdController::OnDestroy();
  // The base teardown has run by now, so the main controller resubscribes after this object's own
  // clean-up. Comparing with this keeps an object that is being destroyed from subscribing again.
  if (AdController* main = AdController::instance.get(); main && main != this) main->Resubscribe();
}

void AdsDisplayCheck::ShowAdmobInterstitial() {
  if (AdmobInterstitialLoaded()) AdmobInterstitial->Show();
  else Toast("Admob ad not ready to display");
}

void AdsDisplayCheck::ShowIronSourceInterstitial() {
  if (IsIronSourceInterstitialAvailable()) ironsource::ShowInterstitial();
  else Toast("Ironsource ad not ready to display");
}

void AdsDisplayCheck::ShowAdmobRewardBasedVideo() {
  // The flag is common to the AdMob and ironSource videos: while one is pending, pressing either
  // button ends here with a log line and no toast.
  if (IsRewardVideoRequested) {
    Log("---- Admob reward video already showing so returning");
    return;
  }
  if (!IsAdmobVideoLoaded()) {
    Toast("---------Admob Video not ready to display");
    return;
  }
  // The flag and the network are recorded before PlayVideo, so an outcome delivered during that
  // call would already find them in place.
  IsRewardVideoRequested = true;
  BeginVideoShow(Net::admob);
  PlayVideo(Net::admob);
}

void AdsDisplayCheck::ShowIronSourceRewardVideo() {
  if (IsRewardVideoRequested) {
    Log("---- IronSource reward video already showing so returning");
    return;
  }
  if (!IsIronSourceRewardVideoAvailable()) {
    Toast("IronSource Video not ready to display");
    return;
  }
  IsRewardVideoRequested = true;
  BeginVideoShow(Net::ironsource);
  PlayVideo(Net::ironsource);
}

void AdsDisplayCheck::HandleShowResult(vendor_ads::ShowResult result) {
  // Clearing the flag on the first result means a second result for the same show is dropped here.
  if (!IsVendorAdRequested) return;
  IsVendorAdRequested = false;
  Log("---- Vendor interstitial result: ", vendor_ads::ResultName(result));
  if (result == vendor_ads::ShowResult::Failed) Toast("Vendor Ads interstitial failed to show");
}

void AdsDisplayCheck::HandleVideoShowResult(vendor_ads::ShowResult result) {
  // Results count only while the vendor's video is the one showing, so a stray one cannot clear
  // the flag held by another network's video.
  if (videoShowing_ != Net::vendor) return;
  IsVendorVideoRequested = false;
  IsRewardVideoRequested = false;
  Log("---- Vendor reward video result: ", vendor_ads::ResultName(result));
  if (result == vendor_ads::ShowResult::Failed) {
    videoShowing_ = Net::none;
    Toast("Vendor Ads video failed to show");
    return;
  }
  // Failed has already returned, so Finished reports true and every other result reports false.
  ReportVideo(Net::vendor, result == vendor_ads::ShowResult::Finished);
}

void AdsDisplayCheck::BeginVideoShow(Net net) {
  videoShowing_ = net;
  // The page's own show: its outcome is reported to the scheduler as a request of its own.
  videoRequest_ = AdManager::instance ? AdManager::instance->ExpectVideoOutcome() : 0;
}

void AdsDisplayCheck::Reflect(Reflector<AdsDisplayCheck>& r) {
  r.StaticField("instance", &AdsDisplayCheck::instance);
  AdController::ReflectCommon(r);
}

KESTREL_REGISTER(AdsDisplayCheck)

}  // namespace kestrel
