#pragma once
// The welcome gift: greets the player on the very first start, in the start-up scene, and pays
// `AdManager.WelcomeGiftReward` once; closing it lets the start-up go on to the menu.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class WelcomeGiftPage : public Component {
  KESTREL_COMPONENT(WelcomeGiftPage)
 public:
  static Ref<WelcomeGiftPage> instance;

  Ref<GameObject> PopUp;     // the sliding panel
  Ref<GameObject> ClaimBtn;  // carries the claim button
  Ref<GameObject> Desc;      // text label, left as the page made it
  Ref<GameObject> Amount;    // text label: the coins the claim pays, written when the page opens

  void Awake() override;

  void Open();
  void claimBtnClick();
  void Close();
  bool isShowing() const;

  static void Reflect(Reflector<WelcomeGiftPage>& r);

 private:
  bool paid_ = false;  // the gift is paid once, whatever reaches claimBtnClick twice
};

}  // namespace kestrel
