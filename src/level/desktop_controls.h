#pragma once
// Keyboard stand-ins for the game scene's on-screen controls on a desktop: Space fires like
// the FIRE button, S or Down holds the brake, X holds BACK, Escape pauses and resumes. It also shows the
// desktop controls once per run, when the first level of the run starts in a window (not over
// the first level's own hints: then with the next level).
#include "platform/core/field_registry.h"

namespace kestrel {

class ReversePedal;

class DesktopControls : public Component {
  KESTREL_COMPONENT(DesktopControls)
 public:
  // Set by the window front end; headless runs never show the hint.
  static inline bool hintEnabled = false;
  // Seconds of real time the hint stays up (any key or touch hides it sooner).
  float hintSeconds = 10;
  Ref<GameObject> hint;
  Ref<ReversePedal> reversePedal;  // held down while X is
  // Space fires only while this button takes presses (the first level's help locks it).
  Ref<GameObject> shootButton;

  void Start() override;
  void Update() override;
  bool ShootButtonTakesPresses() const;
  void HideHint();

  static void Reflect(Reflector<DesktopControls>& r);

 private:
  void ShowHintUnlessHelpRuns();
  static inline bool shownThisRun_ = false;
  bool hintPending_ = false;
  double hintUntil_ = 0;
  bool braking_ = false;
};

}  // namespace kestrel
