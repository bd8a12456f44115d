// The bike model's wiring to the engine: creation of the wheel physics nodes, the physics
// step and the per-frame visual step. The arithmetic of each step lives in bike_model.cpp.
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/particle_system.h"
#include "vehicles/bike_model.h"
#include "vehicles/wheel_skidmarks.h"

namespace kestrel {

namespace {
// Changing the centre of mass re-enters the body into the simulation: only on a change.
void SetCentreOfMass(Rigidbody& rb, Vector3 local) {
  // Compares squared distance, so 1e-10 ignores shifts up to about 0.00001 units and no exact
  // float match is needed.
  if ((rb.centerOfMass() - local).sqrMagnitude() > 1e-10f) rb.setCenterOfMass(local);
}
void SetConstraints(Rigidbody& rb, int flags) {
  if (rb.constraints() != flags) rb.setConstraints(flags);
}
}  // namespace

// Takes 0 for the front wheel and 1 for the rear. The result is null until Awake has built the
// wheels, so callers test it.
WheelCollider* BikeModel::wheelCollider(int i) const { return wheels[static_cast<size_t>(i)].collider.get(); }

// Adds a physics node for one visible wheel, as a child of the bike, and gathers the references
// that WheelPass works with. Without an axle startPos stays zero and the visual suspension is
// skipped.
WheelComponent BikeModel::SetWheelComponent(Transform& wheel, Transform* axle, bool drive, float maxSteer) {
  GameObject& node = world().CreateGameObject(wheel.gameObject().name(), &transform());
  // The node sits where the visible wheel is but takes the bike's rotation, so the collider's axes
  // follow the bike however the wheel model is turned.
  node.transform().SetPositionAndRotation(wheel.position(), transform().rotation());
  WheelCollider& col = node.AddComponent<WheelCollider>();
  WheelComponent w;
  w.wheel = Ref<Transform>(&wheel);
  w.axle = Ref<Transform>(axle);
  w.collider = Ref<WheelCollider>(&col);
  w.startPos = axle ? axle->localPosition() : Vector3{};
  w.maxSteer = maxSteer;
  w.drive = drive;
  w.pos_y = node.transform().localPosition().y;
  return w;
}

// Collects the parts and builds both wheels. created_ is set last, and Update and FixedUpdate
// return until then, so a bike without wheels runs neither step.
void BikeModel::Awake() {
  OnCreate();
  if (bikeSetting.automaticGear) NeutralGear = false;
  body_ = Ref<Rigidbody>(GetComponent<Rigidbody>());
  // The handlebar and fork rotations at rest are kept because Update applies the steering to them
  // afresh each frame.
  if (bikeSetting.bikeSteer) SteerRotation = bikeSetting.bikeSteer->localRotation();
  ConnectWheel& cw = bikeWheels.wheels;
  if (cw.steerFront) FrontSteerRotation = cw.steerFront->localRotation();
  if (!cw.wheelFront || !cw.wheelBack) return;  // a bike without wheels stays a body
  // The front wheel steers and is not driven; the rear is driven and has a steering limit of 0.
  wheels[0] = SetWheelComponent(*cw.wheelFront, cw.AxleFront.get(), false, bikeSetting.maxSteerAngle);
  wheels[1] = SetWheelComponent(*cw.wheelBack, cw.AxleBack.get(), true, 0);
  const WheelSetting& ws = bikeWheels.setting;
  for (WheelComponent& w : wheels) {
    WheelCollider* col = w.collider.get();
    Transform& t = col->transform();
    Vector3 p = t.localPosition();
    t.setLocalPosition({0, p.y, p.z});  // both wheels on the centre line
    col->suspensionDistance = ws.Distance;
    col->suspensionSpring = bikeSetting.springs;
    col->suspensionDamper = bikeSetting.dampers;
    col->radius = ws.Radius;
    col->mass = ws.Weight;
    col->forwardFriction.extremumSlip = 0.4f;
    col->forwardFriction.asymptoteSlip = 0.8f;
    col->forwardFriction.asymptoteValue = 0.5f;
    col->forwardFriction.stiffness = bikeSetting.stiffness;
    col->sidewaysFriction.extremumSlip = 0.2f;
    col->sidewaysFriction.asymptoteSlip = 0.5f;
    col->sidewaysFriction.asymptoteValue = 0.75f;
    col->sidewaysFriction.stiffness = bikeSetting.stiffness;
  }
  created_ = true;
}

void BikeModel::Update() {
  if (!Running() || !created_) return;
  const float dt = Time::deltaTime();
  Rigidbody* rb = body_.get();
  // Manual gears: page up and page down shift. Read every frame: a key pressed in a frame
  // without a physics step would be lost in the step.
  if (activeControl && !bikeSetting.automaticGear) {
    if (Input::GetKeyDown(KeyCode::PageUp)) ShiftUp();
    if (Input::GetKeyDown(KeyCode::PageDown)) ShiftDown();
  }
  const float roll = transform().eulerAngles().z;
  VisualStep(dt, roll, transform().localEulerAngles().z);
  if (WheelCollider* front = wheelCollider(0)) {
    // The turn is the whole steering angle, not a change since the last frame. It is applied to
    // the stored rest rotation; applied to the current one it would add up frame after frame.
    const Quaternion turn = Quaternion::AngleAxis(front->steerAngle, Vector3::up());
    if (bikeSetting.bikeSteer) bikeSetting.bikeSteer->setLocalRotation(SteerRotation * turn);
    if (Transform* fork = bikeWheels.wheels.steerFront.get()) fork->setLocalRotation(FrontSteerRotation * turn);
  }
  // After a crash the visible body loses its lean, and the return skips MoveRotation so that
  // physics alone turns the fallen bike.
  if (crash) {
    if (bikeSetting.MainBody) bikeSetting.MainBody->setLocalRotation(Quaternion::identity());
    return;
  }
  // The body stays upright (or exactly upside down); lean and wheelie are visual only.
  if (rb) rb->MoveRotation(rb->rotation() * deltaRotation2);
  if (bikeSetting.MainBody) bikeSetting.MainBody->setLocalRotation(deltaRotation1);
}

// Runs in a fixed order: speed and inputs first, then gears and wanted RPM, then the wheel passes
// that sample the driven wheel, then motor RPM from those samples, and last the torque and
// steering written to the colliders.
void BikeModel::FixedUpdate() {
  if (!Running() || !created_) return;
  Rigidbody* rb = body_.get();
  if (!rb) return;
  const float dt = Time::deltaTime();
  speed = MeasureSpeed(rb->velocity().magnitude());
  if (!crash) {
    // Roll is frozen while riding and released by a crash so the bike can fall over. The centre of
    // mass is set again each step because WheelPass raises it while both wheels are in the air.
    SetConstraints(*rb, RigidbodyConstraints::FreezeRotationZ);
    SetCentreOfMass(*rb, bikeSetting.shiftCentre);
  } else {
    SetConstraints(*rb, RigidbodyConstraints::None);
    SetCentreOfMass(*rb, {});
  }
  const bool simpleMode = controlMode == ControlMode::simple;
  // The keyboard is read in simple mode only; otherwise ReadInputs gets zero axes and released
  // buttons.
  ReadInputs(simpleMode ? Input::GetAxis("Horizontal") : 0, simpleMode ? Input::GetAxis("Vertical") : 0,
             simpleMode && Input::GetButton("Jump"),
             simpleMode && (Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift)));
  // Each step closes a tenth of the gap to the target, 8 when braking or nearly still and
  // otherwise 0: from dark the light goes to 0.8, then 1.52.
  for (auto& light : bikeLights.brakeLights)
    if (light) light->intensity = Mathf::Lerp(light->intensity, accel < 0 || speed < 1 ? 8.0f : 0.0f, 0.1f);
  AutomaticGears();
  ReverseLatch();
  UpdateWantedRPM();
  float rpmSum = 0;
  int rpmCount = 0;
  // Front before rear: both passes write grounded, so after the loop it holds the rear wheel's
  // state.
  for (int i = 0; i < 2; ++i) WheelPass(i, dt, rpmSum, rpmCount);
  UpdateMotorRPM(rpmSum, rpmCount);
  for (WheelComponent& w : wheels) {
    WheelCollider* col = w.collider.get();
    if (!col) continue;
    if (w.drive) {
      // DriveTorque starts from the torque now on the wheel. When it gives no brake torque, the
      // one left by WheelPass stays.
      const DriveResult d = DriveTorque(col->rpm(), col->motorTorque);
      col->motorTorque = d.motorTorque;
      if (d.brakeTorque) col->brakeTorque = *d.brakeTorque;
    }
    col->steerAngle = SteerAngle(w.maxSteer);
  }
  EngineSound();
  for (auto& ps : {bikeParticles.shiftParticle1, bikeParticles.shiftParticle2})
    if (ps) ps->emissionRate = boostEmission;
}

// Runs the dust or skid effect of a wheel on the ground: picks the surface by the collider's tag,
// then chooses between rolling dust, skidding and fading out. Without a template that has a
// ParticleSystem it does nothing.
void BikeModel::WheelEffect(int i, const WheelHit& hit) {
  GameObject* tmpl = bikeParticles.brakeParticleTemplate.get();
  ParticleSystem* source = tmpl ? tmpl->GetComponent<ParticleSystem>() : nullptr;
  if (!source) return;
  WheelComponent& w = wheels[static_cast<size_t>(i)];
  Ref<GameObject>& slot = Particle[static_cast<size_t>(i)];
  // The effect object is made at the wheel's first contact and reused afterwards. It starts with
  // emission off and volume 0, so creating it shows and plays nothing.
  if (!slot) {
    GameObject& go = world().CreateGameObject("WheelParticle", &transform());
    go.transform().SetPositionAndRotation(w.wheel ? w.wheel->position() : transform().position(), Quaternion::identity());
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();
    ps.emissionRate = source->emissionRate;
    ps.startColor = source->startColor;
    ps.startSize = source->startSize;
    ps.startLifetime = source->startLifetime;
    ps.startSpeed = source->startSpeed;
    ps.shapeAngle = source->shapeAngle;
    ps.gravityModifier = source->gravityModifier;
    ps.maxParticles = source->maxParticles;
    ps.endSizeFactor = source->endSizeFactor;
    ps.enableEmission = false;
    auto& voice = go.AddComponent<AudioSource>();
    voice.loop = true;
    voice.playOnAwake = false;
    voice.spatialBlend = 1;
    voice.volume = 0;
    slot = Ref<GameObject>(&go);
  }
  ParticleSystem* ps = slot->GetComponent<ParticleSystem>();
  if (!ps) return;
  AudioSource* voice = slot->GetComponent<AudioSource>();
  const std::string& surface = hit.collider ? hit.collider->gameObject().tag() : std::string();
  const float side = std::fabs(hit.sidewaysSlip);
  bool dust = false;
  // The loop does not stop at a match, so of two entries with the same tag the later one decides
  // dust and colour. With no match dust stays false.
  for (const HitGround& g : bikeSetting.hitGround) {
    if (g.tag != surface) continue;
    dust = g.grounded;
    if (voice) {
      if ((brake || side > 0.5f) && speed > 1)
        voice->clip = g.brakeSound;
      else if (voice->clip != g.groundSound && !voice->isPlaying())
        voice->clip = g.groundSound;
    }
    ps->startColor = g.brakeColor;
  }
  // Called on every step of contact, so it starts the voice only when it is not already playing;
  // otherwise the sound would restart each step.
  auto sound = [voice](float volume) {
    if (!voice) return;
    voice->volume = volume;
    if (voice->clip && !voice->isPlaying()) voice->Play();
  };
  // Dust needs a dusty surface, speed above 5 and no brake. Braking on the same surface falls
  // through to the skid case.
  if (dust && speed > 5 && !brake) {
    ps->enableEmission = true;
    if (!ps->isPlaying()) ps->Play();
    sound(0.5f);
  } else if ((brake || side > 0.6f) && speed > 1) {
    // The front wheel marks a skid only with accel below 0, the rear in either case. A front wheel
    // left out here keeps its emission and volume as they were.
    if (accel < 0 || i == 1) {
      if (!ps->isPlaying()) ps->Play();
      ps->enableEmission = true;
      // Skid volume grows with speed up to the mix limit: speed 30 asks for 0.5.
      sound(Mathf::Clamp(speed / 60, 0.0f, mix().skidVolumeMax));
    }
  } else {
    ps->enableEmission = false;
    // Fades out instead of cutting: a 0.02 s step takes away a fifth of the remaining volume.
    if (voice) voice->volume = Mathf::Lerp(voice->volume, 0, Time::deltaTime() * 10);
  }
}

// One wheel's share of the physics step: RPM sample, brakes, grip, visual spin, ground contact and
// visual suspension. The caller owns rpmSum and rpmCount, and only driven wheels add to them.
void BikeModel::WheelPass(int i, float dt, float& rpmSum, int& rpmCount) {
  WheelComponent& w = wheels[static_cast<size_t>(i)];
  WheelCollider* col = w.collider.get();
  Rigidbody* rb = body_.get();
  if (!col || !rb) return;
  if (w.drive) {
    rpmSum += RpmSample(col->rpm());
    ++rpmCount;
  }
  // Riding uses the wheel collider and a crash uses the visible wheel's own collider; the two are
  // never switched on together here.
  col->setEnabled(!crash);
  if (w.wheel)
    if (auto* own = w.wheel->gameObject().GetComponent<Collider>()) own->setEnabled(crash);
  // An empty result leaves the brake torque as it is; zero would release the brake.
  if (auto torque = BrakeStep(i)) col->brakeTorque = *torque;
  if (i == 1) {
    // Rear grip is divided by slip, so a slip of 2 halves it. slip must not be 0.
    col->forwardFriction.stiffness = bikeSetting.stiffness / slip;
    col->sidewaysFriction.stiffness = bikeSetting.stiffness / slip;
  }
  BoostPass(dt);
  // RPM times 360 / 60 is degrees per second: 100 RPM over 0.02 s turns the wheel 12 degrees.
  // Repeat keeps the sum below 360.
  w.rotation = Mathf::Repeat(w.rotation + dt * col->rpm() * 360.0f / 60.0f, 360.0f);
  if (w.wheel) w.wheel->setLocalRotation(Quaternion::Euler(w.rotation, 0, 0));

  auto* skid = col->gameObject().GetComponent<WheelSkidmarks>();
  const float travel = bikeWheels.setting.Distance;
  float axleY = w.axle ? w.axle->localPosition().y : 0.0f;
  WheelHit hit;
  // During a wheelie the front wheel counts as off the ground even if its collider still reports a
  // hit.
  const bool touches = col->GetGroundHit(hit) && (i == 1 || Wheelie == 0);
  auto* effect = Particle[static_cast<size_t>(i)] ? Particle[static_cast<size_t>(i)]->GetComponent<ParticleSystem>() : nullptr;
  if (touches) {
    WheelEffect(i, hit);
    if (w.wheel && w.axle) {
      // lift is the gap between the tyre and the contact point along the bike's up axis. With the
      // centre 0.35 above the hit and a radius of 0.3, the axle drops by 0.05, within the travel
      // on either side of startPos.
      const float lift = Vector3::Dot(w.wheel->position() - hit.point, transform().up()) - bikeWheels.setting.Radius;
      axleY = Mathf::Clamp(axleY - lift, w.startPos.y - travel, w.startPos.y + travel);
    }
    rb->setAngularDrag(crash ? 0.0f : 10.0f);
    grounded = true;
    if (skid) skid->setEnabled(true);
  } else {
    grounded = false;
    if (skid) skid->setEnabled(false);
    if (effect) effect->enableEmission = false;
    // With no contact the wheel hangs at the lower end of its travel.
    axleY = w.startPos.y - travel;
    // Asks the colliders rather than touches, so a wheelie with the rear wheel down is not taken
    // for a jump.
    WheelCollider* f = wheelCollider(0);
    WheelCollider* r = wheelCollider(1);
    // In each wheel's pass: with both wheels in the air the extra gravity comes twice a step.
    if (!(f && f->isGrounded()) && !(r && r->isGrounded())) {
      SetCentreOfMass(*rb, {0, 0.2f, 0});
      rb->setAngularDrag(1);
      rb->AddForce({0, -10000, 0});  // extra gravity in the air
    }
  }
  if (w.axle) {
    const Vector3 p = w.axle->localPosition();
    w.axle->setLocalPosition({p.x, axleY, p.z});
  }
}

}  // namespace kestrel
