#pragma once
// The ad test page: one button per network operation of AdsDisplayCheck, so a tester can load
// and show each network's adverts alone. Each button logs its own name first.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class AdsCheckSamplePage : public Component {
  KESTREL_COMPONENT(AdsCheckSamplePage)
 public:
  // The scene the back button opens: the framework's sample menu is not part of this game.
  static constexpr const char* kBackScene = "MainMenu";

  void AdmobInterstitalLoad();
  void AdmobInterstitialShow();
  void AdmobRewardedlLoad();
  void AdmobRewardedShow();
  void VendorInterstitialShow();
  void VendorRewardedShow();
  void IronSourceInterstitalLoad();
  void IronSourceInterstitialShow();
  void IronSourceRewardedShow();
  void IronSourceValidate();
  void BackClick();

  static void Reflect(Reflector<AdsCheckSamplePage>& r);
};

}  // namespace kestrel
