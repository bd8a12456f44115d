#pragma once
// The first level's hints, on the help overlay (active only in level 1): a hand points at
// the aiming area and the shoot button stays unusable until a finger goes down there; then
// the button pulses; after the start container opens, the tilt hint and the police-car hint
// follow, and the overlay goes away.
#include "platform/core/field_registry.h"

namespace kestrel {

class HelpManager : public Component {
  KESTREL_COMPONENT(HelpManager)
 public:
  static inline Ref<HelpManager> _instance;

  Ref<GameObject> shootButton;  // carries the HUD's shoot Button
  Ref<GameObject> helpHand;
  Ref<GameObject> shootText;
  Ref<GameObject> tiltImg;
  Ref<GameObject> shootPoliceCarTxt;
  // The level's own "shoot the door" hint: it waits while the hints above teach aiming and
  // firing, so one hint shows at a time.
  Ref<GameObject> doorText;
  bool firstHelp = true;  // true until the shoot button is released for use

  static constexpr float kPulseScale = 1.2f;
  static constexpr float kPulseSeconds = 0.2f;
  static constexpr double kTiltHintSeconds = 3;  // tilt hint, then the police-car hint
  static constexpr double kShootHintSeconds = 3;

  void Awake() override;
  void Start() override;

  void ShootButtonPingPong();
  void ShowTiltHelp();
  void ShowShootHelp();
  void HelpEnd();
  // The gun fired: the fire hint has done its work; the door hint follows if the door is
  // still shut.
  void ShotFired(bool doorsOpen);

  static void Reflect(Reflector<HelpManager>& r);

 private:
  void SetShootButtonUsable(bool on);
};

}  // namespace kestrel
