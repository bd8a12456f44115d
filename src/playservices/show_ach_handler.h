#pragma once
// The main menu's achievements button: a click opens the game service's achievements screen through
// the ad scheduler (which signs the player in instead when signed out).
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class ShowAchHandler : public Component {
  KESTREL_COMPONENT(ShowAchHandler)
 public:
  // Registers the click handler on this object's button.
  void Start() override;
  void OnClick();

  static void Reflect(Reflector<ShowAchHandler>& r) { r.Method("OnClick", &ShowAchHandler::OnClick); }

 private:
  bool registered_ = false;
};

}  // namespace kestrel
