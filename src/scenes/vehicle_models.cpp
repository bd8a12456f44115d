#include "scenes/vehicle_models.h"

#include "platform/audio/audio_source.h"

#include <memory>

#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/point_light.h"
#include "models/bike_models.h"
#include "models/rider_models.h"
#include "models/target_models.h"
#include "vehicles/ai_control.h"
#include "vehicles/bezier_controller.h"
#include "vehicles/bezier_path.h"
#include "vehicles/bike_animation.h"
#include "vehicles/bike_control.h"
#include "vehicles/bike_handling.h"
#include "vehicles/blob_shadow.h"
#include "vehicles/helicopter_controller.h"
#include "vehicles/moving_ai_car.h"
#include "vehicles/plane_controller.h"
#include "vehicles/police_lights.h"
#include "vehicles/ride_height.h"
#include "vehicles/rider_animator.h"
#include "vehicles/spinner.h"
#include "vehicles/train_controller.h"
#include "vehicles/wheel_spin.h"

namespace kestrel {

namespace {


// A coloured primitive as a child of `parent`.
GameObject& Part(World& w, Transform& parent, const char* name, std::shared_ptr<Mesh> mesh, Color c,
                 Vector3 pos, Vector3 euler = {}, Color emission = Color::black()) {
  GameObject& go = w.CreateGameObject(name, &parent);
  go.transform().setLocalPosition(pos);
  go.transform().setLocalEulerAngles(euler);
  auto& r = go.AddComponent<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.material = Material::Create(c);
  r.material->emissionColor = emission;
  return go;
}

GameObject& Node(World& w, Transform& parent, const char* name, Vector3 pos, Vector3 euler = {}) {
  GameObject& go = w.CreateGameObject(name, &parent);
  go.transform().setLocalPosition(pos);
  go.transform().setLocalEulerAngles(euler);
  return go;
}

// The rider, seated on the body: a jointed figure (the animator poses the joints, the
// crash throws them as a ragdoll), each piece one mesh of the rider's look.
void BuildRider(World& w, Transform& mainBody, GameObject& bike, BikeAnimation& anim, const ShopItemLook& look,
                const std::array<Transform*, 4>& ikPoints) {
  const models::BikeSeat seat = models::BikeSeatOf(look);
  const auto paint = Material::Create(Color::white());
  auto show = [&](GameObject& go, std::shared_ptr<Mesh> mesh) -> GameObject& {
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material = paint;
    return go;
  };
  // The hips sit on the saddle; the back leans as the bike's riding position asks.
  GameObject& rider = Node(w, mainBody, "Rider", seat.seat + Vector3{0, 0.08f, 0});
  GameObject& torso = Node(w, rider.transform(), "Torso", {0, 0.08f, 0}, {seat.leanDeg, 0, 0});
  GameObject& head = Node(w, torso.transform(), "Neck", {0, 0.52f, 0});
  struct Limb { const char* name; Transform* parent; Vector3 at; float length; AvatarIKGoal goal; Vector3 restEuler; };
  // A foot off its peg hangs forward and out; arms hang down.
  const Limb limbs[] = {
      {"LegL", &rider.transform(), {-0.12f, -0.04f, 0.02f}, 0.8f, AvatarIKGoal::LeftFoot, {-30, 0, -14}},
      {"LegR", &rider.transform(), {0.12f, -0.04f, 0.02f}, 0.8f, AvatarIKGoal::RightFoot, {-30, 0, 14}},
      {"ArmL", &torso.transform(), {-0.24f, 0.45f, 0}, 0.62f, AvatarIKGoal::LeftHand, {}},
      {"ArmR", &torso.transform(), {0.24f, 0.45f, 0}, 0.62f, AvatarIKGoal::RightHand, {}},
  };
  // Knees and elbows bend so that feet and hands meet pegs and grips in the seated pose.
  const Vector3 hip = rider.transform().localPosition() + limbs[1].at;
  const Vector3 shoulder = rider.transform().localPosition() + Vector3{0, 0.08f, 0} +
                           Quaternion::Euler(seat.leanDeg, 0, 0) * limbs[3].at;
  const models::RiderMeshes looks =
      models::BuildRiderMeshes(look, (seat.rightPeg - hip).magnitude(), (seat.rightGrip - shoulder).magnitude());
  show(rider, looks.pelvis);
  show(Node(w, torso.transform(), "Chest", {}), looks.torso);
  // The helmet looks ahead whatever the lean of the back.
  show(Node(w, head.transform(), "Helmet", {}, {-seat.leanDeg, 0, 0}), looks.head);
  auto& animator = rider.AddComponent<RiderAnimator>();
  animator.torso = Ref<Transform>(&torso.transform());
  animator.head = Ref<Transform>(&head.transform());
  for (const Limb& l : limbs) {
    GameObject& joint = Node(w, *l.parent, l.name, l.at, l.restEuler);
    const size_t side = l.name[3] == 'L' ? 0 : 1;
    const bool leg = l.goal == AvatarIKGoal::LeftFoot || l.goal == AvatarIKGoal::RightFoot;
    show(Node(w, joint.transform(), "Segment", {}), leg ? looks.legs[side] : looks.arms[side]);
    // Ragdoll pieces: bodies stay kinematic and colliders off until a crash.
    auto& rb = joint.AddComponent<Rigidbody>();
    rb.setMass(8);
    rb.setIsKinematic(true);
    auto& col = joint.AddComponent<BoxCollider>();
    col.setSize({0.11f, l.length, 0.11f});
    col.setCenter({0, -l.length / 2, 0});
    col.setEnabled(false);
    animator.limbs[static_cast<size_t>(l.goal)] = Ref<Transform>(&joint.transform());
  }
  auto& trunk = rider.AddComponent<Rigidbody>();
  trunk.setMass(50);
  trunk.setIsKinematic(true);
  auto& trunkCol = rider.AddComponent<BoxCollider>();
  trunkCol.setSize({0.38f, 0.7f, 0.26f});
  trunkCol.setCenter({0, 0.3f, 0});
  trunkCol.setEnabled(false);
  anim.animator = Ref<RiderAnimator>(&animator);
  anim.player = Ref<Transform>(&rider.transform());
  anim.myBike = Ref<Transform>(&bike.transform());
  anim.IKPoints.leftFoot = Ref<Transform>(ikPoints[0]);
  anim.IKPoints.rightFoot = Ref<Transform>(ikPoints[1]);
  anim.IKPoints.leftHand = Ref<Transform>(ikPoints[2]);
  anim.IKPoints.rightHand = Ref<Transform>(ikPoints[3]);
  anim.ikActive = true;
}

// A 3D sound on `go` playing the built-in sound `clip`.
AudioSource& Voice(GameObject& go, const char* clip, bool loop, bool playOnAwake) {
  auto& src = go.AddComponent<AudioSource>();
  if (clip) src.clip = AudioClip::Synth(clip);
  src.loop = loop;
  src.playOnAwake = playOnAwake;
  src.spatialBlend = 1;
  return src;
}

}  // namespace

BlobShadow& Shadow(GameObject& go, Vector2 footprint) {
  auto& s = go.AddComponent<BlobShadow>();
  s.size = footprint;
  return s;
}

GameObject& BuildBike(World& w, const ShopItem& bike, bool player, Vector3 pos, float yawDeg) {
  BuildScope scope(w);
  const ShopItemLook& look = bike.look;
  GameObject& root = w.CreateGameObject(std::string("Bike_") + bike.name);
  root.transform().setPosition(pos);
  root.transform().setEulerAngles({0, yawDeg, 0});
  if (player) root.setTag("Player");
  // Bike and rider; the mass and the long chassis box give the body enough pitch inertia for
  // the stiff suspension at the 50 Hz physics step.
  auto& rb = root.AddComponent<Rigidbody>();
  rb.setMass(350);
  auto& chassis = root.AddComponent<BoxCollider>();
  chassis.setSize({0.4f, 0.5f, look.wheelbase + 0.4f});
  chassis.setCenter({0, 0.75f, 0});

  const float half = look.wheelbase / 2;
  const bool dirt = look.style == "dirt", cruiser = look.style == "cruiser";
  const float r = models::kBikeTyreRadius;
  // The wheels start where the riding model hangs its wheel colliders; the suspension then
  // brings the tyres down onto the ground.
  const float wheelY = dirt ? 0.42f : 0.38f;
  // The crash ray's origin, as the riding model has always had it.
  const float crashY = dirt ? 1.3f : (cruiser ? 1.08f : 1.2f);

  const models::BikeParts parts = models::BuildBikeLook(root, look, wheelY);
  Transform& bt = *parts.body;
  Transform& steer = *parts.steer;
  auto& brakeLight = parts.brakeLight->gameObject().AddComponent<PointLight>();
  brakeLight.color = Color::red();
  brakeLight.range = 3;
  brakeLight.intensity = 0;
  brakeLight.lightsOwnModel = false;  // the road behind glows; the lit lens is the bike's own
  // The tyres are solid only while the rider is thrown off.
  for (Transform* wheel : parts.wheels) {
    auto& own = wheel->gameObject().AddComponent<SphereCollider>();
    own.setRadius(r);
    own.setEnabled(false);
  }
  Transform* wheelF = parts.wheels[0];
  Transform* wheelB = parts.wheels[1];
  Transform* axleF = parts.axles[0];
  Transform* axleB = parts.axles[1];

  // Feet on the pegs and hands on the grips; the hands' goals turn with the bars.
  const models::BikeSeat seat = models::BikeSeatOf(look);
  auto goal = [&](const char* name, Vector3 at, Transform* holder) {
    Transform& t = Node(w, bt, name, at).transform();
    if (holder != &bt) t.SetParent(holder, true);
    return &t;
  };
  const Vector3 mirror{-1, 1, 1};
  std::array<Transform*, 4> ik{
      goal("IK_LeftFoot", Vector3::Scale(seat.rightPeg, mirror), &bt),
      goal("IK_RightFoot", seat.rightPeg, &bt),
      goal("IK_LeftHand", Vector3::Scale(seat.rightGrip, mirror), &steer),
      goal("IK_RightHand", seat.rightGrip, &steer),
  };
  // High behind: the crosshair clears the rider's helmet.
  GameObject& view1 = Node(w, root.transform(), "View1", {0, 2.8f, -4.5f}, {10, 0, 0});
  // The rider's eyes, just ahead of the helmet so the view is not from inside it.
  const Vector3 eyes = seat.seat + Vector3{0, 0.16f, 0} + Quaternion::Euler(seat.leanDeg, 0, 0) * Vector3{0, 0.64f, 0};
  GameObject& view2 = Node(w, bt, "View2", eyes + Vector3{0, 0.02f, 0.2f}, {8, 0, 0});
  GameObject& hit = Node(w, root.transform(), "BikeCollider", {0, 0.9f, 0});
  GameObject& eventPoint = Node(w, bt, "EventPoint", {0, crashY, half + 0.1f});

  BikeModel* model = nullptr;
  if (player) {
    auto& c = root.AddComponent<BikeControl>();
    c.bikeCollider = Ref<GameObject>(&hit);
    model = &c;
  } else {
    model = &root.AddComponent<AIControl>();
  }
  model->bikeWheels.wheels = {Ref<Transform>(wheelF), Ref<Transform>(wheelB), Ref<Transform>(axleF), Ref<Transform>(axleB),
                              Ref<Transform>(parts.frontFork)};
  model->bikeSetting.MainBody = Ref<Transform>(&bt);
  model->bikeSetting.bikeSteer = Ref<Transform>(&steer);
  model->bikeSetting.cameraSwitchView = {Ref<Transform>(&view1.transform()), Ref<Transform>(&view2.transform())};
  model->bikeLights.brakeLights = {Ref<PointLight>(&brakeLight)};
  // Wheel dust and skid smoke: a template the wheels copy, and the surfaces it reacts to.
  GameObject& dust = Node(w, root.transform(), "WheelDustTemplate", {});
  auto& dustPs = dust.AddComponent<ParticleSystem>();
  dustPs.emissionRate = 40;
  dustPs.startSize = 0.35f;
  dustPs.startLifetime = 0.8f;
  dustPs.startSpeed = 1.0f;
  dustPs.shapeAngle = 60;
  dustPs.playOnAwake = false;
  dust.SetActive(false);
  model->bikeParticles.brakeParticleTemplate = Ref<GameObject>(&dust);
  const AudioClipPtr skid = AudioClip::Synth("skid"), roll = AudioClip::Synth("groundRoll");
  model->bikeSetting.hitGround = {HitGround{"street", false, Color::Hex(0x9a9a9a), skid, roll},
                                  HitGround{"dirt", true, Color::Hex(0x8a6a45), skid, roll}};
  // Engine layers loop from the start at the mixer's volumes; the effects wait for their cue.
  GameObject& sounds = Node(w, root.transform(), "Sounds", {0, 0.6f, 0});
  BikeSounds& bs = model->bikeSounds;
  bs.IdleEngine = Ref<AudioSource>(&Voice(sounds, "engineIdle", true, player));
  bs.LowEngine = Ref<AudioSource>(&Voice(sounds, "engineLow", true, player));
  bs.HighEngine = Ref<AudioSource>(&Voice(sounds, "engineHigh", true, player));
  bs.nitro = Ref<AudioSource>(&Voice(sounds, "nitro", true, false));
  bs.switchGear = Ref<AudioSource>(&Voice(sounds, "gearChange", false, false));
  bs.lowCrash = Ref<AudioSource>(&Voice(sounds, "crash", false, false));
  for (const auto& layer : {bs.IdleEngine, bs.LowEngine, bs.HighEngine, bs.nitro}) layer->volume = 0;
  for (int side = 0; side < 2; ++side) {
    // Out of the exhaust's end (and its mirror image, for the twin-pipe look of a boost).
    const Vector3 tip = side ? Vector3::Scale(parts.exhaustTip, mirror) : parts.exhaustTip;
    GameObject& flame = Node(w, bt, side ? "ShiftParticle2" : "ShiftParticle1", tip, {0, 180, 0});
    auto& ps = flame.AddComponent<ParticleSystem>();
    ps.emissionRate = 0;
    ps.startColor = Color::Hex(0x5ab0ff);
    ps.startSize = 0.18f;
    ps.startLifetime = 0.25f;
    ps.startSpeed = 3;
    ps.shapeAngle = 8;
    (side ? model->bikeParticles.shiftParticle2 : model->bikeParticles.shiftParticle1) = Ref<ParticleSystem>(&ps);
  }
  model->activeControl = true;
  // Our wheels carry their inertia for real (I = m r^2 / 2): a light wheel, or the front
  // wheel alone would eat half the thrust.
  model->bikeWheels.setting.Weight = 20;

  auto& anim = root.AddComponent<BikeAnimation>();
  anim.eventPoint = Ref<Transform>(&eventPoint.transform());
  anim.crashSound = Ref<AudioSource>(&Voice(sounds, "crash", false, false));
  BuildRider(w, bt, root, anim, look, ik);
  model->bikeSetting.bikerMan = anim.player;
  ApplyHandling(bike.handling, model->bikeSetting);
  Shadow(root, {0.9f, look.wheelbase + 1.0f});
  return root;
}

GameObject& BuildWaypointLoop(World& w, const std::string& name, Vector3 centre, float radius, int count) {
  BuildScope scope(w);
  GameObject& loop = w.CreateGameObject(name);
  loop.transform().setPosition(centre);
  for (int i = 0; i < count; ++i) {
    const float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(count);
    GameObject& wp = w.CreateGameObject("WP" + std::to_string(i), &loop.transform());
    wp.setTag("Waypoint");
    wp.transform().setLocalPosition({std::sin(a) * radius, 0.5f, std::cos(a) * radius});
  }
  return loop;
}

GameObject& BuildCar(World& w, bool police, Color body, Vector3 pos, float yawDeg, GameObject* waypoints) {
  BuildScope scope(w);
  GameObject& root = w.CreateGameObject(police ? "PoliceCar" : "TrafficCar");
  root.setTag("AI");
  root.setLayer(MovingAICar::kCarLayer);
  root.transform().setPosition(pos);
  root.transform().setEulerAngles({0, yawDeg, 0});
  auto& rb = root.AddComponent<Rigidbody>();
  rb.setMass(1200);
  auto& box = root.AddComponent<BoxCollider>();
  box.setSize({1.8f, 0.9f, 4.2f});
  box.setCenter({0, 0.85f, 0});
  GameObject& lookNode = Node(w, root.transform(), "Look", {});
  const models::CarParts look = models::CarLook(lookNode, police, body);
  auto& rideHeight = root.AddComponent<RideHeight>();
  rideHeight.look = Ref<Transform>(&lookNode.transform());
  // The car sets its engine loop up and starts it; a police car's siren is its lights'.
  auto& car = root.AddComponent<MovingAICar>();
  car.Vehiclesound = AudioClip::Synth("engineLow");
  car.Thisaudio = Ref<AudioSource>(&Voice(root, nullptr, true, false));
  car.CarBody = Ref<GameObject>(look.body);
  car.waypointContainer = Ref<GameObject>(waypoints);
  // Physics wheels hang from nodes above the look's tyres (their radius is not the tyres').
  const float wheelR = MovingAICar::kWheelRadius;
  struct Corner { const char* name; float x, z; Ref<WheelCollider> MovingAICar::*slot; };
  const Corner corners[] = {{"FL", -0.85f, 1.35f, &MovingAICar::FrontLeftWheel},
                            {"FR", 0.85f, 1.35f, &MovingAICar::FrontRightWheel},
                            {"RL", -0.85f, -1.35f, &MovingAICar::RearLeftWheel},
                            {"RR", 0.85f, -1.35f, &MovingAICar::RearRightWheel}};
  for (const Corner& c : corners) {
    GameObject& node = Node(w, root.transform(), c.name, {c.x, wheelR + 0.25f, c.z});
    auto& wc = node.AddComponent<WheelCollider>();
    wc.radius = wheelR;
    wc.suspensionDistance = 0.3f;
    wc.mass = 30;
    car.*(c.slot) = Ref<WheelCollider>(&wc);
    rideHeight.wheels.emplace_back(&wc);
  }
  car.Raycastobj = Ref<Transform>(&Node(w, root.transform(), "Ray", {0, 0.9f, 2.3f}).transform());
  car.RaycastobjLeft = Ref<Transform>(&Node(w, root.transform(), "RayLeft", {-0.8f, 0.9f, 2.3f}, {0, -12, 0}).transform());
  car.RaycastobjRight = Ref<Transform>(&Node(w, root.transform(), "RayRight", {0.8f, 0.9f, 2.3f}, {0, 12, 0}).transform());
  auto& spin = root.AddComponent<WheelSpin>();
  spin.radius = models::kCarTyreRadius;
  for (Transform* t : look.wheels) spin.wheels.emplace_back(t);
  for (Transform* t : look.steered) spin.steered.emplace_back(t);
  spin.steerFrom = car.FrontLeftWheel;
  Shadow(root, models::kCarFootprint);
  if (police) {
    auto& lights = root.AddComponent<PoliceLights>();
    auto& siren = Voice(*look.lightBar, nullptr, true, false);
    siren.volume = 0.15f;
    siren.minDistance = 15;
    siren.maxDistance = 20;
    siren.dopplerLevel = 0;
    lights.policeAudioSource = Ref<AudioSource>(&siren);
    lights.policeAudioClips = {AudioClip::Synth("siren1"), AudioClip::Synth("siren2")};
    for (GameObject* lamp : {look.redLamp, look.blueLamp}) {
      const bool red = lamp == look.redLamp;
      auto& pl = lamp->AddComponent<PointLight>();
      pl.color = red ? Color::red() : Color::blue();
      pl.range = 8;
      pl.intensity = 3;
      (red ? lights.RedLights : lights.BlueLights).emplace_back(lamp);
    }
  }
  return root;
}

GameObject& BuildTrain(World& w, Vector3 pos, float yawDeg, int wagons) {
  BuildScope scope(w);
  GameObject& root = w.CreateGameObject("Train");
  root.transform().setPosition(pos);
  root.transform().setEulerAngles({0, yawDeg, 0});
  // It drives along its own -Z: the engine leads at the back end of the list.
  auto& spin = root.AddComponent<WheelSpin>();
  spin.radius = models::kTrainWheelRadius;
  for (int i = 0; i <= wagons; ++i) {
    const bool engine = i == 0;
    GameObject& car = Node(w, root.transform(), engine ? "Engine" : "Wagon", {0, 0, static_cast<float>(i) * 13.0f});
    for (Transform* axle : models::TrainCarLook(car, engine, i)) spin.wheels.emplace_back(axle);
    Shadow(car, {3.6f, 12.8f});
  }
  auto& box = root.AddComponent<BoxCollider>();
  box.setIsTrigger(true);
  box.setSize({3.0f, 3.4f, 12.0f});
  box.setCenter({0, 2.3f, 0});
  auto& rb = root.AddComponent<Rigidbody>();
  rb.setIsKinematic(true);
  root.AddComponent<TrainController>();
  return root;
}

GameObject& BuildHelicopter(World& w, Vector3 pos) {
  BuildScope scope(w);
  GameObject& root = w.CreateGameObject("Helicopter");
  root.transform().setPosition(pos);
  const models::HelicopterParts look = models::HelicopterLook(root, Color::Hex(0x3d4a2a));
  auto& rotor = look.rotor->gameObject().AddComponent<Spinner>();
  rotor.degreesPerSecond = 1100;
  auto& tail = look.tailRotor->gameObject().AddComponent<Spinner>();
  tail.axis = Vector3::right();
  tail.degreesPerSecond = 2400;
  Shadow(root, models::kHelicopterFootprint);
  root.AddComponent<HelicopterController>();
  return root;
}

GameObject& BuildPlane(World& w, Vector3 triggerPos, Vector3 triggerSize, BezierPath& path) {
  BuildScope scope(w);
  GameObject& trigger = w.CreateGameObject("PlaneTrigger");
  trigger.transform().setPosition(triggerPos);
  auto& box = trigger.AddComponent<BoxCollider>();
  box.setIsTrigger(true);
  box.setSize(triggerSize);
  trigger.AddComponent<PlaneController>();
  GameObject& plane = w.CreateGameObject("AiCar", &trigger.transform());
  plane.transform().setPosition(path.points.empty() ? triggerPos : path.points.front().p1);
  const Color white = Color::Hex(0xeeeeee), stripe = Color::Hex(0x1f5fa8);
  Part(w, plane.transform(), "Fuselage", Mesh::Cylinder(0.9f, 11.0f, 14), white, {}, {90, 0, 0});
  Part(w, plane.transform(), "Nose", Mesh::Sphere(0.9f), white, {0, 0, 5.5f});
  Part(w, plane.transform(), "Wing", Mesh::Box({14.0f, 0.2f, 2.2f}), white, {0, -0.2f, 0.5f});
  Part(w, plane.transform(), "Stripe", Mesh::Box({1.85f, 0.25f, 10.0f}), stripe, {0, 0.1f, 0});
  Part(w, plane.transform(), "Tail", Mesh::Box({4.5f, 0.15f, 1.4f}), white, {0, 0.3f, -5.0f});
  Part(w, plane.transform(), "Fin", Mesh::Box({0.15f, 2.0f, 1.6f}), stripe, {0, 1.3f, -5.0f});
  Shadow(plane, {14.0f, 12.0f}).fadeHeight = 80;
  // Switched on by the trigger when the flight starts.
  auto& drone = Voice(plane, "engineHigh", true, true);
  drone.pitch = 0.6f;
  drone.minDistance = 30;
  drone.maxDistance = 300;
  drone.setEnabled(false);
  auto& follower = plane.AddComponent<BezierController>();
  follower.path = Ref<BezierPath>(&path);
  follower.byDist = true;
  follower.speed = 40;
  return trigger;
}

}  // namespace kestrel
