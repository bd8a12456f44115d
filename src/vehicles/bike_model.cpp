/*
 * Turns rider inputs into gear, engine speed, wheel torque, brake torque, sound levels and visual
 * lean. The steps communicate through shared fields, so their order matters: ReadInputs sets
 * accel, AutomaticGears chooses the gear from it, ReverseLatch may then invert it, and the wheel
 * steps use the result. BrakeStep clears wantedRPM, which DriveTorque compares with the wheel's
 * own speed. The sound and visual steps read the state left by the others.
 */
#include "vehicles/bike_model.h"

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/time.h"

namespace kestrel {

namespace {
void PlayFromStart(const Ref<AudioSource>& s) {
  if (AudioSource* src = s.get()) src->Play();
}
}  // namespace

void BikeModel::OnCollisionEnter(const Collision&) { PlayFromStart(bikeSounds.lowCrash); }

void BikeModel::MixEngineSources() {
  if (AudioSource* s = bikeSounds.IdleEngine.get()) s->volume = idleVolume;
  for (const auto& layer : {bikeSounds.LowEngine, bikeSounds.HighEngine})
    if (AudioSource* s = layer.get()) {
      s->volume = layer == bikeSounds.LowEngine ? lowVolume : highVolume;
      // At the lower pitch limit or in gear 0 the source keeps its last pitch.
      if (Pitch != 1 && currentGear != 0) s->pitch = Pitch;
    }
}

void BikeModel::MixNitroSource() {
  AudioSource* s = bikeSounds.nitro.get();
  if (!s) return;
  s->volume = nitroVolume;
  // Play is skipped while the sound runs, so it does not restart on each pass. Stop waits for
  // volume 0 and lets the fade finish.
  if (shifting && !s->isPlaying()) s->Play();
  if (!shifting && nitroVolume == 0 && s->isPlaying()) s->Stop();
}

float BikeModel::GearRatio(int g) const {
  const auto& gears = bikeSetting.gears;
  return g >= 0 && g < static_cast<int>(gears.size()) ? gears[static_cast<size_t>(g)] : 0.0f;
}

void BikeModel::ShiftUp() {
  const float now = static_cast<float>(Time::timeSinceLevelLoad());
  // The size is cast before subtracting, so an empty table gives a top index of -1 and the shift
  // is refused.
  if (now < shiftDelay || currentGear >= static_cast<int>(bikeSetting.gears.size()) - 1) return;
  PlayFromStart(bikeSounds.switchGear);
  // Manual gears go from reverse to neutral to first, one call each; automatic gears skip neutral.
  if (bikeSetting.automaticGear || currentGear != 0) {
    ++currentGear;
  } else if (NeutralGear) {
    currentGear = 1;
    NeutralGear = false;
  } else {
    NeutralGear = true;
  }
  shiftDelay = now + 1.0f;
  // EngineSound takes 0.1 off per call, so the high engine layer stays faded down for about 10
  // calls after an upshift and 20 after a downshift.
  shiftTime = 1;
}

void BikeModel::ShiftDown() {
  const float now = static_cast<float>(Time::timeSinceLevelLoad());
  if (now < shiftDelay || (currentGear <= 0 && !NeutralGear)) return;
  PlayFromStart(bikeSounds.switchGear);
  if (bikeSetting.automaticGear) {
    // Neutral has no meaning with automatic gears; never leave the gears table.
    if (currentGear > 0) --currentGear;
  } else if (currentGear == 0) {
    NeutralGear = false;
  } else if (currentGear != 1) {
    --currentGear;
  } else if (!NeutralGear) {
    // First drops to neutral, still as gear 0, and the next call clears the flag for reverse.
    currentGear = 0;
    NeutralGear = true;
  }
  shiftTime = 2;
  shiftDelay = now + 0.1f;
}

void BikeModel::ReadInputs(float axisHorizontal, float axisVertical, bool jump, bool shiftKey) {
  if (!activeControl) {
    accel = 0;
    steer = 0;
    shift = false;
    brake = false;
    return;
  }
  if (controlMode == ControlMode::touch) {
    // Forward wins over back. Brake and shift are not touched in this mode, because the buttons
    // write those fields directly.
    accel = accelFwd != 0 ? accelFwd : accelBack;
    // At 0.07 a step, centre to full steering takes 15 steps.
    steer = Mathf::MoveTowards(steer, steerAmount, 0.07f);
    return;
  }
  accel = 0;
  shift = false;
  brake = false;
  if (crash) {
    steer = 0;
    return;
  }
  steer = Mathf::MoveTowards(steer, axisHorizontal, 0.1f);
  accel = axisVertical;
  brake = jump;
  shift = shiftKey;
}

void BikeModel::AutomaticGears() {
  if (!bikeSetting.automaticGear) return;
  // This branch also catches speeds of 1 and above, where it does nothing: the gear stays at 1 and
  // the negative throttle brakes until the bike has nearly stopped.
  if (currentGear == 1 && accel < 0) {
    if (speed < 1) {
      ShiftDown();
      // Called even when shiftDelay made ShiftDown return early.
      AfterAutoDownshift();
    }
  } else if (currentGear == 0 && accel > 0) {
    // The crawl throttle is positive before the reverse latch inverts it: while the brake
    // holds gear 0 this rule would shift up at a standstill and drive on, brake held.
    if (speed < 5 && !HoldsReverse()) ShiftUp();
  } else if (motorRPM > bikeSetting.shiftUpRPM && accel > 0 && speed > 10 && !brake) {
    ShiftUp();
    AfterRpmUpshift();
  } else if (motorRPM < bikeSetting.shiftDownRPM && currentGear >= 2) {
    ShiftDown();
    AfterAutoDownshift();
  }
}

void BikeModel::ReverseLatch() {
  if (speed < 1) Backward = true;
  if (currentGear != 0) {
    Backward = false;
  } else if (Backward && speed < GearRatio(0) * -10) {
    // The reverse ratio has to be negative for this to happen: at -9 the limit is speed 90.
    // Inverting makes a backward throttle positive, so BrakeStep does not brake on it and the
    // negative ratio drives the bike backwards. A forward throttle becomes negative and brakes.
    accel = -accel;
  }
}

float BikeModel::RpmSample(float wheelRpm) const {
  if (NeutralGear) return bikeSetting.idleRPM * 2 * accel;
  // Lets the engine answer the throttle while the brake holds the wheel.
  if (brake && currentGear < 2) return accel * bikeSetting.idleRPM;
  return wheelRpm;
}

std::optional<float> BikeModel::BrakeStep(int wheelIndex) {
  WheelComponent& w = wheels[static_cast<size_t>(wheelIndex)];
  const bool rear = wheelIndex == 1;
  // A negative throttle brakes both wheels, the brake input only the rear one.
  if (accel < 0 || (brake && rear)) {
    if (brake && accel > 0)
      slip = Mathf::Lerp(slip, bikeSetting.slipBrake, accel * 0.01f);
    else
      slip = Mathf::Lerp(slip, 1.0f, speed > 1 ? 0.002f : 0.02f);
    // With this at 0, DriveTorque gives nothing to a wheel that is still turning.
    wantedRPM = 0;
    // Holds the angle saved during the last unbraked pass, so the wheel looks locked.
    w.rotation = w_rotate;
    return bikeSetting.brakePower;
  }
  if (brake) return std::nullopt;  // front wheel while only the rear brakes
  slip = Mathf::Lerp(slip, 1.0f, 0.02f);
  w_rotate = w.rotation;
  // Without throttle a fixed torque slows the bike; the slightest throttle releases it.
  return accel == 0 ? 3000.0f : 0.0f;
}

void BikeModel::BoostPass(float dt) {
  const SoundMix m = mix();
  if (shift && currentGear > 1 && speed > 50 && shifmotor) {
    shifting = true;
    // An empty reserve locks the boost until it has climbed above 20 again. With two passes per
    // physics step the reserve drains by 20 a second and refills by 10, so a full one lasts about
    // 5 seconds and the lock about 2.
    if (powerShift == 0) shifmotor = false;
    powerShift = Mathf::MoveTowards(powerShift, 0, dt * 10);
    nitroVolume = Mathf::Lerp(nitroVolume, m.nitroOnVolume, dt * m.nitroOnRate);
    curTorque = powerShift > 0 ? bikeSetting.shiftPower : bikeSetting.bikePower;
    boostEmission = Mathf::Lerp(boostEmission, powerShift > 0 ? 50.0f : 0.0f, dt * 10);
  } else {
    shifting = false;
    if (powerShift > 20) shifmotor = true;
    nitroVolume = Mathf::MoveTowards(nitroVolume, 0, dt * m.nitroOffRate);
    powerShift = Mathf::MoveTowards(powerShift, 100, dt * 5);
    curTorque = bikeSetting.bikePower;
    boostEmission = Mathf::Lerp(boostEmission, 0, dt * 10);
  }
  MixNitroSource();
}

void BikeModel::UpdateMotorRPM(float sampleSum, int sampleCount) {
  const float sample = sampleCount >= 2 ? sampleSum / static_cast<float>(sampleCount) : sampleSum;
  // Each step moves 5% of the way to the new value: from 0 towards 1000 it gives 50, then 97.5.
  // The absolute value keeps revolutions positive in reverse.
  motorRPM = 0.95f * motorRPM + 0.05f * std::fabs(sample * GearRatio(currentGear));
  if (motorRPM > 5500) motorRPM = 5200;  // limiter bounce
}

int BikeModel::EfficiencyIndex() const {
  // One table entry per 250 revolutions: 1800 gives index 7, and everything from 5250 up uses the
  // last entry, 21.
  return Mathf::Clamp(static_cast<int>(motorRPM / efficiencyTableStep), 0, 21);
}

BikeModel::DriveResult BikeModel::DriveTorque(float wheelRpm, float previousMotorTorque) const {
  DriveResult out;
  // A wheel already turning faster than wanted gets no torque, which limits wheelspin.
  if (std::fabs(wheelRpm) > std::fabs(wantedRPM)) return out;
  if (brake || accel == 0 || NeutralGear) return out;
  const bool underLimit = (speed < bikeSetting.LimitForwardSpeed && currentGear > 0) ||
                          (speed < bikeSetting.LimitBackwardSpeed && currentGear == 0);
  if (underLimit) {
    // Feeding the previous torque back smooths the drive and builds it up: under constant
    // conditions it settles at ten times the fresh term.
    out.motorTorque = curTorque * GearRatio(currentGear) *
                          efficiencyTable[static_cast<size_t>(EfficiencyIndex())] +
                      0.9f * previousMotorTorque;
  } else {
    out.brakeTorque = 2000.0f;
  }
  return out;
}

float BikeModel::SteerAngle(float maxSteer) const {
  const float lock = bikeSetting.maxSteerAngle;
  // Steering narrows with speed: with a maxSteerAngle of 40 the full angle holds up to speed 40
  // and is halved at 80.
  return steer * (maxSteer / Mathf::Clamp(speed / lock, 1.0f, lock));
}

void BikeModel::EngineSound() {
  const SoundMix m = mix();
  const BikeSetting& s = bikeSetting;
  // Gives 1.2 at idleRPM and 2.2 at shiftUpRPM, so the two settings must differ.
  Pitch = Mathf::Clamp((motorRPM - s.idleRPM) / (s.shiftUpRPM - s.idleRPM) + 1.2f, 1.0f, 10.0f);
  shiftTime = Mathf::MoveTowards(shiftTime, 0, 0.1f);
  if (Pitch != 1 && currentGear != 0) {
    idleVolume = Mathf::Lerp(idleVolume, m.idleFromPitch - Pitch, 0.1f);
    // PitchDelay still holds the pitch of the last revving call, so the comparison means rising
    // revs. It must be updated only after this test.
    const bool high = (Pitch > PitchDelay || accel > 0) && shiftTime == 0;
    highVolume = Mathf::Lerp(highVolume, high ? m.revTarget : 0.0f, 0.2f);
    lowVolume = Mathf::Lerp(lowVolume, high ? 0.0f : m.revTarget, 0.2f);
    PitchDelay = Pitch;
  } else {
    idleVolume = Mathf::Lerp(idleVolume, m.idleRest, 0.1f);
    lowVolume = Mathf::Lerp(lowVolume, m.lowRest, 0.1f);
    highVolume = Mathf::Lerp(highVolume, 0, 0.1f);
  }
  MixEngineSources();
}

void BikeModel::VisualStep(float dt, float bodyRollDeg, float localRollDeg) {
  const BikeSetting& s = bikeSetting;
  steer2 = Mathf::LerpAngle(steer2, -steer * s.maxSteerAngle, dt * 10);
  // Lean grows with speed up to 100; at 50 it is half.
  MotorRotation = Mathf::LerpAngle(MotorRotation, steer2 * s.maxTurn * Mathf::Clamp(speed / 100, 0.0f, 1.0f), dt * 5);
  if (crash) {
    Wheelie = 0;
    deltaRotation1 = Quaternion::identity();
    deltaRotation2 = Quaternion::identity();
    return;
  }
  // A body rolled past a quarter turn is levelled to upside down, not swung back upright.
  flipRotate = bodyRollDeg > 90 && bodyRollDeg < 270 ? 180.0f : 0.0f;
  // Clamped before this frame's growth, so the value can pass maxWheelie by one step until the
  // next call.
  Wheelie = Mathf::Clamp(Wheelie, 0.0f, s.maxWheelie);
  if (shifting)
    Wheelie += s.speedWheelie * dt / std::max(speed / 50, 1e-3f);  // boosting implies speed > 50
  else
    Wheelie = Mathf::MoveTowards(Wheelie, 0, s.speedWheelie * 2 * dt * 1.3f);
  // Subtracting the local roll cancels it, leaving only the lean and flip. The second rotation
  // levels in the same way without lean or wheelie.
  deltaRotation1 = Quaternion::Euler(-Wheelie, 0, MotorRotation + flipRotate - localRollDeg);
  deltaRotation2 = Quaternion::Euler(0, 0, flipRotate - localRollDeg);
}

}  // namespace kestrel
