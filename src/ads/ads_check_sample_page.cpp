/*
 * Turns presses on the ad test page into calls on the live AdsDisplayCheck. The ad buttons share
 * one helper, which logs the press and then calls the controller through a member-function
 * pointer, so the handlers keep no state and hold no ad logic. The back button skips that helper
 * and loads another scene. Reflect ties the handlers to the string names they can be looked up by.
 */
#include "ads/ads_check_sample_page.h"

#include "ads/ads_display_check.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

namespace kestrel {

namespace {
// Logs the button and runs `op` on the page's twin controller, when there is one.
void Press(const char* name, void (AdsDisplayCheck::*op)()) {
  // Logged before the controller is looked up, so a press leaves a trace even when nothing is
  // there to answer it.
  Log("---- ", name);
  // The instance is read afresh on each press, so no pointer outlives the controller. A call
  // through a member pointer still dispatches virtually, so the overridden shows run.
  if (AdsDisplayCheck* check = AdsDisplayCheck::instance.get()) (check->*op)();
  else LogWarning("AdsCheckSamplePage: no AdsDisplayCheck in this scene");
}
}  // namespace

// The request method is inherited, so its pointer has a base class's type and converts implicitly
// to the derived-class pointer that Press takes.
void AdsCheckSamplePage::AdmobInterstitalLoad() { Press("AdmobInterstitalLoad", &AdsDisplayCheck::RequestAdmobInterstitial); }
void AdsCheckSamplePage::AdmobInterstitialShow() { Press("AdmobInterstitialShow", &AdsDisplayCheck::ShowAdmobInterstitial); }
void AdsCheckSamplePage::AdmobRewardedlLoad() { Press("AdmobRewardedlLoad", &AdsDisplayCheck::RequestAdmobRewardBasedVideo); }
void AdsCheckSamplePage::AdmobRewardedShow() { Press("AdmobRewardedShow", &AdsDisplayCheck::ShowAdmobRewardBasedVideo); }
void AdsCheckSamplePage::VendorInterstitialShow() { Press("VendorInterstitialShow", &AdsDisplayCheck::ShowVendorAd); }
void AdsCheckSamplePage::VendorRewardedShow() { Press("VendorRewardedShow", &AdsDisplayCheck::ShowVendorRewardedVideoAd); }
void AdsCheckSamplePage::IronSourceInterstitalLoad() {
  Press("IronSourceInterstitalLoad", &AdsDisplayCheck::LoadIronSourceInterstitial);
}
void AdsCheckSamplePage::IronSourceInterstitialShow() {
  Press("IronSourceInterstitialShow", &AdsDisplayCheck::ShowIronSourceInterstitial);
}
void AdsCheckSamplePage::IronSourceRewardedShow() {
  Press("IronSourceRewardedShow", &AdsDisplayCheck::ShowIronSourceRewardVideo);
}
void AdsCheckSamplePage::IronSourceValidate() { Press("IronSourceValidate", &AdsDisplayCheck::ValidateIntegration); }

// Needs no AdsDisplayCheck, so the tester can leave the page even when the ad buttons only log a
// warning.
void AdsCheckSamplePage::BackClick() {
  Log("---- BackClick");
  world().scenes().LoadScene(kBackScene);
}

void AdsCheckSamplePage::Reflect(Reflector<AdsCheckSamplePage>& r) {
  // The strings repeat the methods' exact spelling, AdmobInterstitalLoad included, and a lookup by
  // name has to match it letter for letter.
  r.Method("AdmobInterstitalLoad", &AdsCheckSamplePage::AdmobInterstitalLoad)
      .Method("AdmobInterstitialShow", &AdsCheckSamplePage::AdmobInterstitialShow)
      .Method("AdmobRewardedlLoad", &AdsCheckSamplePage::AdmobRewardedlLoad)
      .Method("AdmobRewardedShow", &AdsCheckSamplePage::AdmobRewardedShow)
      .Method("VendorInterstitialShow", &AdsCheckSamplePage::VendorInterstitialShow)
      .Method("VendorRewardedShow", &AdsCheckSamplePage::VendorRewardedShow)
      .Method("IronSourceInterstitalLoad", &AdsCheckSamplePage::IronSourceInterstitalLoad)
      .Method("IronSourceInterstitialShow", &AdsCheckSamplePage::IronSourceInterstitialShow)
      .Method("IronSourceRewardedShow", &AdsCheckSamplePage::IronSourceRewardedShow)
      .Method("IronSourceValidate", &AdsCheckSamplePage::IronSourceValidate)
      .Method("BackClick", &AdsCheckSamplePage::BackClick);
}

KESTREL_REGISTER(AdsCheckSamplePage)

}  // namespace kestrel
