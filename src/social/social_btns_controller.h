#pragma once
// The social panel: one channel button at a time, taking turns across openings by the saved
// "ScocialBtnType", never offering a channel already followed.
#include <array>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "platform/ui/text.h"

namespace kestrel {

class SocialBtnsController : public Component {
  KESTREL_COMPONENT(SocialBtnsController)
 public:
  static Ref<SocialBtnsController> instance;

  Ref<GameObject> FacebookBtn, YoutubeBtn, TwitterBtn, InstagramBtn;
  Ref<Text> FBCoinsTxt, YoutubeCoinsTxt, TwitterCoinsTxt, InstagramCoinsTxt;
  int FBRewardCoins = 0, YoutubeRewardCoins = 0, TwitterRewardCoins = 0, InstagramRewardCoins = 0;
  int BtnType = 0;
  bool IsFoundPossibility = false;

  // Channel order: Facebook, YouTube, Twitter, Instagram; their followed flags.
  static constexpr std::array<const char*, 4> kFollowedKeys{"FacebookUsed", "YoutubeUsed", "TwitterUsed",
                                                           "InstagramUsed"};

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  void Open();
  void Close();
  void GetBtnDisplay();
  void FacebookBtnClick();
  void YoutubeBtnClick();
  void TwitterBtnClick();
  void InstagramBtnClick();
  // The channel whose button shows, or -1.
  int shownChannel() const;

  static void Reflect(Reflector<SocialBtnsController>& r);

 private:
  std::array<Ref<GameObject>, 4> buttons() const { return {FacebookBtn, YoutubeBtn, TwitterBtn, InstagramBtn}; }
  void Channel(int k, int coins);
};

}  // namespace kestrel
