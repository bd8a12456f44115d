#pragma once
// The player's bike: the bike model in touch mode with a crawl throttle, gated by the
// level's startGame flag, and losing health when it hits an "AI" car.
#include "platform/core/object.h"
#include "vehicles/bike_model.h"

namespace kestrel {

class BikeControl : public BikeModel {
  KESTREL_COMPONENT(BikeControl)
 public:
  Ref<GameObject> bikeCollider;  // hit volume enemy fire aims at
  bool Ai = false;               // pins speed to 50 and freezes the inputs
  bool automaticAccel = true;    // crawl throttle of AutoAccel; cleared by automatic downshifts
  // The brake control is held down (the level controller's brake operations set it): the
  // bike stays in reverse, braking, until it is let go.
  bool brakeHeld = false;

  // Health lost per hit on an "AI" car (fill amount of the health bar).
  static constexpr float kCarHitDamage = 0.6f;

  void OnCollisionEnter(const Collision& c) override;
  void AutoAccel();
  // Reaction to a collision with `other`; the collision hook calls it.
  void HitObject(GameObject& other);

  static void Reflect(Reflector<BikeControl>& r);

 protected:
  void OnCreate() override { controlMode = ControlMode::touch; }
  SoundMix mix() const override;
  bool Running() const override;
  float MeasureSpeed(float bodySpeed) const override { return Ai ? 50.0f : bodySpeed * 2.7f; }
  void ReadInputs(float axisHorizontal, float axisVertical, bool jump, bool shiftKey) override;
  void AfterAutoDownshift() override { automaticAccel = false; }
  bool HoldsReverse() const override { return brakeHeld; }
  void AfterRpmUpshift() override;

 public:
  // Exposed for tests of the differences.
  bool running() const { return Running(); }
  void readInputs(float h, float v, bool jump, bool shiftKey) { ReadInputs(h, v, jump, shiftKey); }
  float measureSpeed(float bodySpeed) const { return MeasureSpeed(bodySpeed); }
};

}  // namespace kestrel
