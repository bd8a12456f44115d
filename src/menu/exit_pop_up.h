#pragma once
// The exit pop-up: the platform back key shows or hides it; with network and a configured
// exit link the key goes to the web exit page instead.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class ExitPopUp : public Component {
  KESTREL_COMPONENT(ExitPopUp)
 public:
  static inline Ref<ExitPopUp> instance;

  Ref<GameObject> ExitInNoNet;  // the pop-up root, hidden at start
  Ref<GameObject> PopUp;        // the panel that slides in
  Ref<GameObject> YesBtn, NoBtn;
  bool isNativeExtiOpened = false;

  void Awake() override;
  void Update() override;

  void YesClick();
  void NoClick();
  // Shows the pop-up when hidden, hides it when showing.
  void Toggle();

  static void Reflect(Reflector<ExitPopUp>& r);

 private:
  void OnBackKey();
  void Hide();
};

}  // namespace kestrel
