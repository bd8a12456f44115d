#include "scenes/ingame_vehicles.h"

#include <cmath>
#include <stdexcept>

#include "audio/audio_clip_manager.h"
#include "combat/camera_touch_movement_control.h"
#include "level/game_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "progress/shop_catalog.h"
#include "scenes/ingame_scene.h"
#include "scenes/ingame_scene_parts.h"
#include "scenes/vehicle_models.h"
#include "vehicles/bezier_path.h"
#include "vehicles/bike_camera.h"
#include "vehicles/helicopter_controller.h"
#include "vehicles/moving_ai_car.h"
#include "vehicles/skidmarks.h"
#include "vehicles/train_controller.h"

namespace kestrel::ingame {

namespace {

void Place(GameObject& go, Transform& parent, const Pose& p) {
  go.transform().SetParent(&parent, false);
  go.transform().setLocalPosition(p.position);
  go.transform().setLocalEulerAngles(p.eulerAngles);
}

// Index of the loop's waypoint nearest to `at`, then one on in the driving direction, so a
// car placed beside its loop first drives ahead instead of turning back.
int StartWaypoint(const GameObject& loop, Vector3 at, bool reversed) {
  const auto& kids = loop.transform().children();
  const int n = static_cast<int>(kids.size());
  if (n == 0) return 0;
  int best = 0;
  float bestD = INFINITY;
  for (int i = 0; i < n; ++i) {
    const float d = (kids[static_cast<size_t>(i)]->position() - at).sqrMagnitude();
    if (d < bestD) bestD = d, best = i;
  }
  return (best + (reversed ? n - 1 : 1)) % n;
}

GameObject& BuildLoop(World& world, Transform& parent, const LoopSpec& spec) {
  GameObject* loop = nullptr;
  if (spec.points.empty()) {
    loop = &BuildWaypointLoop(world, spec.name, spec.centre, spec.radius, spec.count);
  } else {
    loop = &world.CreateGameObject(spec.name);
    for (size_t i = 0; i < spec.points.size(); ++i) {
      GameObject& wp = world.CreateGameObject("WP" + std::to_string(i), &loop->transform());
      wp.setTag("Waypoint");
      wp.transform().setLocalPosition(spec.points[i]);
    }
  }
  loop->transform().SetParent(&parent, true);
  return *loop;
}

// A bike of default handling in one of a few paints, for when the bike records cannot be read.
ShopItem PlainBike(int index) {
  static constexpr uint32_t kPaint[] = {0xd35400, 0x2980b9, 0x27ae60, 0x8e44ad, 0xc0392b,
                                        0xf1c40f, 0x16a085, 0x2c3e50, 0xe84393, 0x7f8c8d};
  ShopItem bike;
  bike.name = "Bike";
  bike.look.style = "naked";
  bike.look.body = Color::Hex(kPaint[index % 10]);
  bike.look.accent = Color::Hex(0x2d3436);
  bike.look.seat = Color::Hex(0x1b1b1b);
  return bike;
}

}  // namespace

void BuildPlayerBikes(World& world, GameManager& gm) {
  GameObject& bikes = world.CreateGameObject("PlayerBikes");
  std::vector<ShopItem> records;
  try {
    records = ShopCatalog::Bikes().items;
  } catch (const std::exception& e) {
    LogError("InGame: bike records refused, plain bikes instead: ", e.what());
  }
  const int count = records.empty() ? kPlayerBikeCount : static_cast<int>(records.size());
  for (int i = 0; i < count; ++i) {
    GameObject* bike = &BuildBike(world, records.empty() ? PlainBike(i) : records[static_cast<size_t>(i)], true, {}, 0);
    bike->transform().SetParent(&bikes.transform(), false);
    bike->setName("Bike_" + std::to_string(i));
    bike->SetActive(false);
    gm.playerBikes.emplace_back(bike);
  }
}

BikeCamera& BuildRidingParts(World& world) {
  // The bike camera computes its chase view on its own node; the view itself is the level's
  // follow rig. It feeds tilt and the riding buttons into the chosen bike.
  GameObject& node = world.CreateGameObject("BikeCamera");
  auto& cam = node.AddComponent<BikeCamera>();
  // Thin street furniture (lamp posts, trunks) passing between the bike and the camera would
  // jerk the view in and out: only walls and bigger things pull it closer.
  cam.lineOfSightMask = ~(1 << 2) & ~(1 << CameraTouchMovementControl::kSceneryLayer);

  GameObject& marks = world.CreateGameObject("Skidmarks");
  auto& mr = marks.AddComponent<MeshRenderer>();
  mr.material = Material::Create(Color{0.05f, 0.05f, 0.05f, 1});
  mr.material->transparent = true;
  marks.AddComponent<Skidmarks>();

  // The level's sounds by number: music, click, level complete, level fail, two sirens.
  GameObject& player = world.CreateGameObject("AudioClipManager");
  auto& clips = player.AddComponent<AudioClipManager>();
  clips.Sounds = {AudioClip::Synth("music"),         AudioClip::Synth("click"),  AudioClip::Synth("levelComplete"),
                  AudioClip::Synth("levelFail"),     AudioClip::Synth("siren1"), AudioClip::Synth("siren2")};
  return cam;
}

LevelVehicles BuildLevelVehicles(World& world, GameObject& level, const LevelSpec& spec) {
  LevelVehicles v;
  if (!spec.loops.empty()) {
    GameObject& loops = world.CreateGameObject("Waypoints", &level.transform());
    for (const LoopSpec& l : spec.loops) v.loops[l.name] = &BuildLoop(world, loops.transform(), l);
  }
  if (spec.train) {
    const TrainSpec& t = *spec.train;
    GameObject& train = BuildTrain(world, t.pose.position, t.pose.eulerAngles.y, t.wagons);
    Place(train, level.transform(), t.pose);
    train.GetComponent<TrainController>()->trainSpeed = t.speed;
    GameObject& end = world.CreateGameObject("TrainTrigger", &level.transform());
    end.setTag("TrainTrigger");
    end.transform().setLocalPosition(t.trigger.position);
    end.transform().setLocalEulerAngles(t.trigger.eulerAngles);
    auto& box = end.AddComponent<BoxCollider>();
    box.setIsTrigger(true);
    box.setSize(t.triggerSize);
    v.train = &train;
  }
  for (size_t i = 0; i < spec.planes.size(); ++i) {
    const PlaneSpec& p = spec.planes[i];
    GameObject& pathObject = world.CreateGameObject("PlanePath_" + std::to_string(i + 1), &level.transform());
    auto& path = pathObject.AddComponent<BezierPath>();
    for (size_t k = 0; k < p.points.size(); ++k) {
      BezierPath::PathPoint pt;
      pt.p1 = p.points[k];
      pt.h1 = p.handles[k];
      path.points.push_back(pt);
    }
    GameObject& trigger = BuildPlane(world, p.triggerPosition, p.triggerSize, path);
    trigger.transform().SetParent(&level.transform(), true);
    trigger.setName("PlaneTrigger_" + std::to_string(i + 1));
  }
  return v;
}

GameObject& BuildLevelTarget(World& world, Transform& targets, const TargetSpec& spec, const LevelVehicles& v) {
  GameObject* go = nullptr;
  if (spec.kind == "car" || spec.kind == "police_car") {
    static const Color kPaints[] = {Color::Hex(0xc0392b), Color::Hex(0xe6b422), Color::Hex(0x2e8b57),
                                    Color::Hex(0x6c5ce7), Color::Hex(0x2471a3)};
    auto loop = spec.loop.empty() ? v.loops.end() : v.loops.find(spec.loop);
    GameObject* waypoints = loop == v.loops.end() ? nullptr : loop->second;
    const Color paint = kPaints[spec.name.size() % 5];
    go = &BuildCar(world, spec.kind == "police_car", paint, spec.pose.position, spec.pose.eulerAngles.y, waypoints);
    // Without a loop the car's driver has no waypoints and the car stays parked.
    auto* car = go->GetComponent<MovingAICar>();
    if (car && waypoints) {
      car->Istwoway = spec.twoWay;
      car->currentWaypoint = car->initWayPoint = StartWaypoint(*waypoints, spec.pose.position, spec.twoWay);
    }
  } else if (spec.kind == "helicopter") {
    go = &BuildHelicopter(world, spec.pose.position);
    auto* heli = go->GetComponent<HelicopterController>();
    heli->xOffSet = spec.offset.x;
    heli->yOffSet = spec.offset.y;
    heli->zOffSet = spec.offset.z;
    auto& box = go->AddComponent<BoxCollider>();
    box.setSize({2.8f, 2.8f, 6.5f});
    // It flies by its controller; shot down, its body gets gravity and falls.
    auto& body = go->AddComponent<Rigidbody>();
    body.setMass(2500);
    body.setUseGravity(false);
  } else {
    go = &world.CreateGameObject(spec.name);
    AddTargetBody(*go, spec);
    // A cop on the train rides it instead of falling off the moving wagon.
    if (spec.onTrain)
      if (auto* body = go->GetComponent<Rigidbody>()) body->setIsKinematic(true);
  }
  go->setName(spec.name);
  go->setTag("AI");
  Transform* parent = &targets;
  if (spec.onTrain && v.train) {
    // Cops stand on the train's deck, so the train is their grandparent: a cop shot off it
    // takes one entry off the train's list.
    Transform* deck = v.train->transform().Find("CopDeck");
    if (!deck) deck = &world.CreateGameObject("CopDeck", &v.train->transform()).transform();
    parent = deck;
  }
  Place(*go, *parent, spec.pose);
  if (spec.onTrain && v.train) v.train->GetComponent<TrainController>()->copsOnTrain.emplace_back(go);
  return *go;
}

}  // namespace kestrel::ingame
