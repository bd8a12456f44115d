#pragma once
// On a rate button: opens the rate page, and keeps the button off once the game is rated.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class RateBtnHandler : public Component {
  KESTREL_COMPONENT(RateBtnHandler)
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void RateClicked();
  void SuccessCallBack();
  void FailCallBack();
  bool listening() const { return token_ != 0; }
  bool clickBound() const { return bound_; }

  static void Reflect(Reflector<RateBtnHandler>& r);

 private:
  void SetInteractable(bool on);
  int token_ = 0;
  bool bound_ = false;
};

}  // namespace kestrel
