#pragma once
// The two-wheeled bike model shared by AIControl (bikes nobody rides) and BikeControl (the
// player's bike). Everything of the model lives here once; the two controllers override
// only the few hooks below where they differ.
//
// Units: "speed" is the speed value, |velocity| x 2.7, the unit of every speed threshold.
// Engine revolutions are per minute; angles in degrees.
#include <array>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "vehicles/bike_settings.h"
#include "vehicles/bike_wheel_parts.h"

namespace kestrel {

class Rigidbody;
class WheelCollider;
struct WheelHit;

class BikeModel : public Component {
 public:
  // Volume targets of the engine, boost and skid sounds; the two controllers mix differently.
  struct SoundMix {
    float nitroOnVolume = 1, nitroOnRate = 10, nitroOffRate = 2;
    float skidVolumeMax = 1;
    float idleFromPitch = 1.8f;  // idle volume target = this - pitch while revving in gear
    float revTarget = 1;         // low/high engine volume target while revving
    float idleRest = 1, lowRest = 0.5f;  // targets in neutral/idle
  };

  ControlMode controlMode = ControlMode::simple;
  bool activeControl = false;
  BikeWheels bikeWheels;
  BikeSetting bikeSetting;
  bool grounded = true;
  bool crash = false;  // set from outside (rider thrown off), never by the model
  float steer = 0;     // -1..1
  bool brake = false;
  bool Backward = false;  // reverse-drive latch
  float steer2 = 0;       // visual handlebar angle
  float curTorque = 100;
  float powerShift = 100;  // boost reserve 0..100
  bool shift = false;      // boost input
  float speed = 0;
  int currentGear = 0;     // index into gears; 0 is reverse/neutral
  bool NeutralGear = true;
  float motorRPM = 0;
  float accelFwd = 0, accelBack = 0, steerAmount = 0;  // touch-mode inputs
  std::array<WheelComponent, 2> wheels;  // 0 front, 1 rear
  BikeLights bikeLights;
  BikeSounds bikeSounds;
  BikeParticles bikeParticles;

  // Throttle input -1..1 of this physics step (after the reverse latch it may be inverted).
  float accel = 0;
  float slip = 0;  // rear-wheel friction divisor
  float wantedRPM = 0;
  float shiftDelay = 0;  // seconds since level load of the earliest next gear change
  float shiftTime = 0;   // gear-change sound hold
  float Pitch = 0, PitchDelay = 0;
  float MotorRotation = 0;  // visual lean
  float Wheelie = 0;        // visual wheelie pitch
  float flipRotate = 0;
  bool shifmotor = false;   // boost may run
  bool shifting = false;    // boost is running
  float w_rotate = 0;
  Quaternion deltaRotation1, deltaRotation2;

  // Mirrored sound and effect levels; the audio and particle layers read them each step.
  float nitroVolume = 0, boostEmission = 0;
  float idleVolume = 0, lowVolume = 0, highVolume = 0;

  static constexpr std::array<float, 22> efficiencyTable{
      0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 1.0f, 1.0f, 0.95f, 0.8f,
      0.7f, 0.6f,  0.5f, 0.45f, 0.4f, 0.36f, 0.33f, 0.3f, 0.2f, 0.1f, 0.05f};
  static constexpr float efficiencyTableStep = 250;

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  // Every contact of the body plays the low crash sound.
  void OnCollisionEnter(const Collision& c) override;

  void ShiftUp();
  void ShiftDown();
  // Creates the wheel physics node for a visible wheel and returns its record.
  WheelComponent SetWheelComponent(Transform& wheel, Transform* axle, bool drive, float maxSteer);
  // The wheel physics components, front and rear (null before creation).
  WheelCollider* wheelCollider(int i) const;

  // ---- the steps of one physics step, in order (also called by tests) ----
  // Automatic gear rules; the first matching one applies.
  void AutomaticGears();
  // Latches Backward when nearly stopped and inverts the throttle while reversing.
  void ReverseLatch();
  void UpdateWantedRPM() { wantedRPM = 0.1f * (5500 * accel) + 0.9f * wantedRPM; }
  // Revolutions sample of a driven wheel whose physics wheel turns at wheelRpm.
  float RpmSample(float wheelRpm) const;
  // Braking of one wheel: updates slip, wantedRPM and the frozen spin; returns the new brake
  // torque, or nothing when the wheel's brake torque stays as it is.
  std::optional<float> BrakeStep(int wheelIndex);
  // Boost bookkeeping; runs once per wheel pass, so twice per physics step.
  void BoostPass(float dt);
  // Engine revolutions from the samples of this step (with the limiter bounce).
  void UpdateMotorRPM(float sampleSum, int sampleCount);
  int EfficiencyIndex() const;
  struct DriveResult {
    float motorTorque = 0;
    std::optional<float> brakeTorque;  // set by the speed limiter
  };
  DriveResult DriveTorque(float wheelRpm, float previousMotorTorque) const;
  float SteerAngle(float maxSteer) const;
  void EngineSound();
  // Per-frame visual steering, lean and wheelie. bodyRollDeg is the body's world roll.
  void VisualStep(float dt, float bodyRollDeg, float localRollDeg);

  // The gears table, guarded: an index outside it reads as neutral (ratio 0).
  float GearRatio(int g) const;

 protected:
  // ---- where the controllers differ ----
  // Creation step that differs (log line, forced input mode); runs first.
  virtual void OnCreate() {}
  virtual SoundMix mix() const { return {}; }
  // The physics and frame steps run only while this holds.
  virtual bool Running() const { return true; }
  virtual float MeasureSpeed(float bodySpeed) const { return bodySpeed * 2.7f; }
  // Inputs of one physics step; simple-mode axes come in as arguments.
  virtual void ReadInputs(float axisHorizontal, float axisVertical, bool jump, bool shiftKey);
  virtual void AfterAutoDownshift() {}
  // The rider holds the gearbox in reverse (the brake control): the standstill rule that
  // shifts gear 0 up into gear 1 waits until it is let go.
  virtual bool HoldsReverse() const { return false; }
  virtual void AfterRpmUpshift() {}

  template <class T>
  static void ReflectModel(Reflector<T>& r);

 private:
  void WheelPass(int i, float dt, float& rpmSum, int& rpmCount);
  void WheelEffect(int i, const WheelHit& hit);
  // Puts the mirrored engine levels on the engine sources.
  void MixEngineSources();
  void MixNitroSource();
  std::array<Ref<GameObject>, 4> Particle;  // per-wheel effect instance, made on first contact
  Ref<Rigidbody> body_;
  Quaternion SteerRotation;
  Quaternion FrontSteerRotation;  // the front fork's rest turn (its rake)
  bool created_ = false;
};

template <class T>
void BikeModel::ReflectModel(Reflector<T>& r) {
  using B = BikeModel;
  auto f = [&r](const char* name, auto B::*member) {
    using V = std::remove_reference_t<decltype(std::declval<B&>().*member)>;
    r.Field(name, static_cast<V T::*>(member));
  };
  f("controlMode", &B::controlMode);
  f("activeControl", &B::activeControl);
  f("grounded", &B::grounded);
  f("crash", &B::crash);
  f("steer", &B::steer);
  f("brake", &B::brake);
  f("Backward", &B::Backward);
  f("steer2", &B::steer2);
  f("curTorque", &B::curTorque);
  f("powerShift", &B::powerShift);
  f("shift", &B::shift);
  f("speed", &B::speed);
  f("currentGear", &B::currentGear);
  f("NeutralGear", &B::NeutralGear);
  f("motorRPM", &B::motorRPM);
  f("accelFwd", &B::accelFwd);
  f("accelBack", &B::accelBack);
  f("steerAmount", &B::steerAmount);
  r.Method("ShiftUp", static_cast<void (T::*)()>(&B::ShiftUp));
  r.Method("ShiftDown", static_cast<void (T::*)()>(&B::ShiftDown));
}

}  // namespace kestrel
