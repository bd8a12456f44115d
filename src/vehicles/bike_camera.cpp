/*
 * Keeps the camera on the target bike and passes the player's controls to it. Each Update handles
 * the keys first, then the gear label, the camera placement and the tilt steering, and returns at
 * once without a target. The placement has three cases: turning towards the rider after a crash,
 * copying a viewpoint of the bike, or trailing behind with damped yaw. The button operations write
 * input fields of the BikeControl found on the target, which the bike reads in its own physics
 * step.
 */
#include "vehicles/bike_camera.h"

#include <cmath>

#include "platform/core/field_registry.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "vehicles/bike_control.h"
#include "vehicles/level_link.h"
#include "vehicles/police_lights.h"

namespace kestrel {

Ref<BikeCamera> BikeCamera::instance;

void BikeCamera::Awake() { instance = Ref<BikeCamera>(this); }

// The string must stay the same as the name registered in Reflect.
void BikeCamera::Start() { Invoke("InitBikeDetails", 0.5); }

// Looked up anew on every call, so a change of target takes effect at once.
BikeControl* BikeCamera::bikeScript() const {
  return target ? target->gameObject().GetComponent<BikeControl>() : nullptr;
}

// Switch keeps its value here, so it can exceed the new bike's viewpoint count. The range checks
// in currentView and Update then fall back to the chase view.
void BikeCamera::TakeBike(Transform& bike) {
  target = Ref<Transform>(&bike);
  if (auto* model = bike.gameObject().GetComponent<BikeModel>()) {
    cameraSwitchView = model->bikeSetting.cameraSwitchView;
    BikerMan = model->bikeSetting.bikerMan;
  }
}

void BikeCamera::InitBikeDetails() {
  // The level's current bike wins over a target set beforehand; that target stays in use when
  // there is no level or no current bike.
  if (LevelLink* level = Level())
    if (GameObject* bike = level->currentPlayerBike()) target = Ref<Transform>(&bike->transform());
  if (target) TakeBike(*target);
  // The ride starts in the chase view, the one the aiming is made for; C steps through the
  // bike's viewpoints from there.
  Switch = 0;
}

Transform* BikeCamera::currentView() const {
  // Viewpoints count from 1 because 0 is the chase view: with three of them, Switch 3 reads index
  // 2 and Switch 4 gives null.
  if (Switch < 1 || Switch > static_cast<int>(cameraSwitchView.size())) return nullptr;
  return cameraSwitchView[static_cast<size_t>(Switch - 1)].get();
}

void BikeCamera::CameraSwitch() {
  ++Switch;
  // With two viewpoints the order is 0, 1, 2, 0. With an empty list, 1 is already too high and the
  // chase view stays.
  if (Switch > static_cast<int>(cameraSwitchView.size())) Switch = 0;
}

float BikeCamera::AdjustLineOfSight(Vector3 from, Vector3 direction) {
  RaycastHit hit;
  // The ray is no longer than the boom, so an obstacle can only pull the camera closer. The result
  // is used as a factor on the direction, which should therefore have unit length.
  if (Physics::Raycast(from, direction, hit, distance, lineOfSightMask)) return hit.distance;
  return distance;
}

void BikeCamera::Update() {
  if (!target) return;
  BikeControl* bike = bikeScript();
  const float dt = Time::deltaTime();
  if (Input::GetKeyDown(KeyCode::G)) RestBike();
  if (Input::GetKeyDown(KeyCode::R)) world().scenes().LoadScene(world().scenes().activeScene().name);
  if (Input::GetKeyDown(KeyCode::E)) PoliceLightSwitch();
  // Stops exactly at 0, the value RestBike tests for.
  restTime = Mathf::MoveTowards(restTime, 0, dt);
  ShowBikeUI();
  if (Input::GetKeyDown(KeyCode::C)) CameraSwitch();

  Transform& cam = transform();
  // A crash takes priority over the chosen viewpoint. Only the rotation changes, so the camera
  // watches from where it last stood.
  if (bike && bike->crash) {
    if (BikerMan) cam.LookAt(BikerMan->position());
  } else if (Switch >= 1 && Switch <= static_cast<int>(cameraSwitchView.size()) && cameraSwitchView[static_cast<size_t>(Switch - 1)]) {
    Transform& view = *cameraSwitchView[static_cast<size_t>(Switch - 1)];
    // The position is taken over at once, while the rotation closes a share of the gap each frame:
    // a tenth at dt 0.02.
    cam.setPosition(view.position());
    cam.setRotation(Quaternion::Lerp(cam.rotation(), view.rotation(), dt * 5));
  } else {
    // yVelocity carries the damping speed from frame to frame, so it has to be a member and not a
    // local.
    const float yaw = Mathf::SmoothDampAngle(cam.eulerAngles().y, target->eulerAngles().y, yVelocity, smooth, dt);
    const Quaternion rot = Quaternion::Euler(Angle, yaw, 0);
    cam.setRotation(rot);
    const Vector3 p = target->position() + Vector3{0, height, 0};
    const Vector3 d = rot * Vector3::back();
    // The same point and direction serve the ray and the placement, which puts the camera on the
    // line that was tested.
    cam.setPosition(p + d * AdjustLineOfSight(p, d));
  }
  LevelLink* level = Level();
  if (!level || level->startGame()) SteerWithTilt();
}

void BikeCamera::SteerWithTilt() {
  BikeControl* bike = bikeScript();
  if (!bike) return;
  const Vector3 a = Input::acceleration();
  // A reading near zero has no usable direction and gives zero steering. Otherwise only the
  // direction counts: (0.6, 0, -0.8) steers by 0.6.
  dir = a.magnitude() > 0.00001f ? a.normalized() : Vector3{};
  // A held steering button overrides the tilt; let go, the tilt steers again.
  bike->steerAmount = heldSteer_ != 0 ? heldSteer_ : dir.x;
}

void BikeCamera::ShowBikeUI() {
  BikeControl* bike = bikeScript();
  if (!bike) return;
  gearst = bike->currentGear;
  Text* label = BikeUI.GearText.get();
  if (bike->bikeSetting.automaticGear || !label) return;
  // Neutral is tested first because neutral and reverse share gear 0 and differ only in this flag.
  if (bike->NeutralGear) {
    label->text = "N";
    label->color = Color::white();
  } else if (gearst == 0) {
    label->text = "R";
    label->color = Color::red();
  } else {
    label->text = std::to_string(gearst);
    label->color = Color::green();
  }
}

void BikeCamera::RestBike() {
  // Ignored until the two seconds set below have run out.
  if (restTime != 0 || !target) return;
  if (auto* rb = target->gameObject().GetComponent<Rigidbody>()) {
    rb->AddForce(Vector3::up() * 500000);
    // Keeps only the camera's yaw, which removes pitch and roll and sets the bike upright.
    rb->MoveRotation(Quaternion::Euler(0, transform().eulerAngles().y, 0));
  }
  restTime = 2;
}

void BikeCamera::PoliceLightSwitch() {
  if (!target) return;
  auto* lights = target->gameObject().GetComponent<PoliceLights>();
  if (!lights) return;
  // Flipped only once the lights are found, so a bike without them leaves the toggle unchanged.
  PLValue = PLValue == 0 ? 1 : 0;
  lights->activeLight = PLValue == 1;
}

void BikeCamera::BikeAccelForward(float amount) {
  // In touch mode BikeControl puts accelFwd back to 0.2 after reading it under active control, so
  // an amount lasts one physics step unless it is sent again.
  if (BikeControl* b = bikeScript()) b->accelFwd = amount;
  Log("accelForward Amount : ", amount);
}

void BikeCamera::BikeAccelBack(float amount) {
  // Touch mode uses accelBack only while accelFwd is exactly 0.
  if (BikeControl* b = bikeScript()) b->accelBack = amount;
  Log("accelBack Amount : ", amount);
}

void BikeCamera::BikeSteer(float amount) {
  // Remembered because SteerWithTilt rewrites steerAmount while the level runs; sending 0 hands
  // the steering back to the tilt.
  heldSteer_ = Mathf::Clamp(amount, -1.0f, 1.0f);
  if (BikeControl* b = bikeScript()) b->steerAmount = amount;
}

void BikeCamera::BikeHandBrake(bool HBrakeing) {
  if (BikeControl* b = bikeScript()) b->brake = HBrakeing;
}

void BikeCamera::BikeShift(bool Shifting) {
  if (BikeControl* b = bikeScript()) b->shift = Shifting;
}

void BikeCamera::Reflect(Reflector<BikeCamera>& r) {
  r.Field("target", &BikeCamera::target)
      .Field("smooth", &BikeCamera::smooth)
      .Field("distance", &BikeCamera::distance)
      .Field("height", &BikeCamera::height)
      .Field("Angle", &BikeCamera::Angle)
      .Field("lineOfSightMask", &BikeCamera::lineOfSightMask)
      .Field("Switch", &BikeCamera::Switch)
      .Method("InitBikeDetails", &BikeCamera::InitBikeDetails)
      .Method("CameraSwitch", &BikeCamera::CameraSwitch)
      .Method("RestBike", &BikeCamera::RestBike)
      .Method("PoliceLightSwitch", &BikeCamera::PoliceLightSwitch)
      .Method("BikeAccelForward", &BikeCamera::BikeAccelForward)
      .Method("BikeAccelBack", &BikeCamera::BikeAccelBack)
      .Method("BikeSteer", &BikeCamera::BikeSteer)
      .Method("BikeHandBrake", &BikeCamera::BikeHandBrake)
      .Method("BikeShift", &BikeCamera::BikeShift);
}

KESTREL_REGISTER(BikeCamera)

}  // namespace kestrel
