#pragma once
// The ad test page's twin of AdController: the same fields, start-up and event handling, but
// each show asks one network only and tells the tester by a toast when it has nothing. It
// takes the SDK events while it lives and hands them back to AdController when it goes.
#include "ads/ad_controller.h"

namespace kestrel {

class AdsDisplayCheck : public AdController {
  KESTREL_COMPONENT(AdsDisplayCheck)
 public:
  static inline Ref<AdsDisplayCheck> instance;

  void OnDestroy() override;

  void ShowAdmobInterstitial() override;
  void ShowIronSourceInterstitial() override;
  void ShowAdmobRewardBasedVideo() override;
  void ShowIronSourceRewardVideo() override;
  void HandleShowResult(vendor_ads::ShowResult result) override;
  void HandleVideoShowResult(vendor_ads::ShowResult result) override;

  static void Reflect(Reflector<AdsDisplayCheck>& r);

 protected:
  void RegisterInstance() override { instance = this; }
  void BeginVideoShow(Net net) override;
};

}  // namespace kestrel
