#pragma once
// The share page: offers sharing the game and pays `AdManager.ShareCoins` two seconds after the
// share. Its close button grows in only after 2.5 seconds, so the offer is seen first.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "platform/core/math.h"

namespace kestrel {

class SharePage : public Component {
  KESTREL_COMPONENT(SharePage)
 public:
  static Ref<SharePage> instance;
  static constexpr float kCloseDelay = 2.5f;

  Ref<GameObject> PopUp;     // the sliding panel
  Ref<GameObject> CloseBtn;  // carries the close button
  Ref<GameObject> Desc;      // text label

  void Awake() override;
  void OnDestroy() override;

  void Open();
  void ShareClick();
  void Close();
  bool isShowing() const;
  bool closeReady() const;  // the close button can be pressed

  static void Reflect(Reflector<SharePage>& r);

 private:
  Vector3 closeSize_{1, 1, 1};
  bool sizeKnown_ = false;
};

}  // namespace kestrel
