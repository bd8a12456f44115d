#pragma once
// The main menu's leaderboard button: a click opens the game service's leaderboard screen through
// the ad scheduler (which signs the player in instead when signed out).
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class ShowLBHandler : public Component {
  KESTREL_COMPONENT(ShowLBHandler)
 public:
  // Registers the click handler on this object's button.
  void Start() override;
  void OnClick();

  static void Reflect(Reflector<ShowLBHandler>& r) { r.Method("OnClick", &ShowLBHandler::OnClick); }

 private:
  bool registered_ = false;
};

}  // namespace kestrel
