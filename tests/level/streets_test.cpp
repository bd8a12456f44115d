#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "level/city.h"
#include "level/level_content.h"
#include "level/streets.h"
#include "models/street_props.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/vehicle_sample_scene.h"
#include "vehicles/bike_control.h"

using namespace kestrel;

namespace {

// Distance from a ground position to the centre line of the nearest road running along Z
// (across = |x - centre|) and along X.
struct RoadDistance {
  float toNorthSouth, toEastWest;
};

RoadDistance NearestRoads(Vector3 p) {
  RoadDistance d{INFINITY, INFINITY};
  for (int i = -kRoadsEachSide; i <= kRoadsEachSide; ++i) {
    const float c = static_cast<float>(i) * kRoadSpacing;
    d.toNorthSouth = std::min(d.toNorthSouth, std::abs(p.x - c));
    d.toEastWest = std::min(d.toEastWest, std::abs(p.z - c));
  }
  return d;
}

void Collect(Transform& t, std::vector<GameObject*>& out) {
  for (int i = 0; i < t.childCount(); ++i) {
    out.push_back(&t.GetChild(i)->gameObject());
    Collect(*t.GetChild(i), out);
  }
}

std::optional<models::StreetProp> PropKind(const std::string& name) {
  for (int k = 0; k <= static_cast<int>(models::StreetProp::ParkedCar); ++k)
    if (name == models::StreetPropName(static_cast<models::StreetProp>(k))) return static_cast<models::StreetProp>(k);
  return std::nullopt;
}

// The ground-plan rectangle a parked car covers, from its yaw (always along a road).
struct Rect {
  float x0, z0, x1, z1;
  float DistanceTo(Vector3 p) const {
    const float dx = std::max({x0 - p.x, 0.0f, p.x - x1}), dz = std::max({z0 - p.z, 0.0f, p.z - z1});
    return std::sqrt(dx * dx + dz * dz);
  }
};

Rect Footprint(const ParkedSpot& s) {
  const Vector3 size = models::StreetPropSize(models::StreetProp::ParkedCar);
  const bool alongZ = std::fmod(std::abs(s.yawDeg), 180.0f) < 1;
  const float hx = (alongZ ? size.x : size.z) / 2, hz = (alongZ ? size.z : size.x) / 2;
  return {s.position.x - hx, s.position.z - hz, s.position.x + hx, s.position.z + hz};
}

// Closest an AI car's centre comes to `r` while it drives `loop`.
float ClosestPass(const LoopSpec& loop, const Rect& r) {
  const std::vector<Vector3> pts = loop.Waypoints();
  float best = INFINITY;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vector3 a = pts[i], b = pts[(i + 1) % pts.size()];
    const int steps = std::max(1, static_cast<int>((b - a).magnitude() / 0.25f));
    for (int k = 0; k <= steps; ++k)
      best = std::min(best, r.DistanceTo(a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps))));
  }
  return best;
}

// True when an upward-facing triangle of `m` lies at height `y` under (x, z).
bool Underfoot(const Mesh& m, Vector3 p) {
  for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
    const Vector3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], c = m.vertices[m.triangles[t + 2]];
    if (std::abs(a.y - p.y) > 1e-3f || std::abs(b.y - p.y) > 1e-3f || std::abs(c.y - p.y) > 1e-3f) continue;
    auto side = [&](Vector3 u, Vector3 v) { return (v.x - u.x) * (p.z - u.z) - (v.z - u.z) * (p.x - u.x); };
    const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
    if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
  }
  return false;
}

// The roads of a default level, every object under them, and the street surfaces' meshes.
struct BuiltRoads {
  World w;
  std::vector<GameObject*> all;
  std::vector<const Mesh*> surfaces;
  BuiltRoads() {
    BuildScope scope(w);
    GameObject& city = w.CreateGameObject("City");
    BuildRoads(city, LookSpec{});
    Collect(city.transform(), all);
    for (GameObject* go : all)
      if (go->name() == "Street") surfaces.push_back(go->GetComponent<MeshRenderer>()->mesh.get());
  }
};

}  // namespace

TEST(Streets, FurnitureStandsOnThePavementsClearOfTheCarriageway) {
  const BuiltRoads roads;
  const std::vector<GameObject*>& all = roads.all;
  const std::vector<const Mesh*>& surfaces = roads.surfaces;
  int props = 0;
  for (GameObject* go : all) {
    const std::optional<models::StreetProp> kind = PropKind(go->name());
    if (!kind) continue;
    ++props;
    const Vector3 p = go->transform().position();
    const RoadDistance d = NearestRoads(p);
    const std::string where = go->name() + " at " + std::to_string(p.x) + ", " + std::to_string(p.z);
    // Its footprint, turned with it, stays off the road and on a pavement beside one.
    const Vector3 size = models::StreetPropSize(*kind);
    const float yaw = go->transform().eulerAngles().y * Mathf::Deg2Rad;
    const float c = std::abs(std::cos(yaw)), sn = std::abs(std::sin(yaw));
    const float hx = (c * size.x + sn * size.z) / 2, hz = (sn * size.x + c * size.z) / 2;
    EXPECT_GE(d.toNorthSouth - hx, kRoadHalfWidth) << where;
    EXPECT_GE(d.toEastWest - hz, kRoadHalfWidth) << where;
    EXPECT_TRUE(d.toNorthSouth + hx <= kPavementEdge || d.toEastWest + hz <= kPavementEdge) << where;
    EXPECT_TRUE(std::any_of(surfaces.begin(), surfaces.end(), [&](const Mesh* m) { return Underfoot(*m, p); }))
        << where << " floats or is sunk: no pavement top under it";
    EXPECT_EQ(go->GetComponent<BoxCollider>(), nullptr) << where << " would stop the bike";
  }
  EXPECT_GT(props, 0);
}

TEST(Streets, ALampPostStopsShotsAndTheBike) {
  World w;
  VehicleSample sample = BuildVehicleSample(w, 0);
  GameObject* lamp = nullptr;
  {
    BuildScope scope(w);
    GameObject& city = w.CreateGameObject("City");
    LevelSpec level;
    level.container.position = {0, 0, 200};  // its way out is elsewhere
    BuildStreetPosts(city, level);
    std::vector<GameObject*> all;
    Collect(city.transform(), all);
    // One beside the road through the origin, on the bike's side of the sample's ramp.
    for (GameObject* go : all) {
      const Vector3 p = go->transform().position();
      if (go->name() == "LampPost" && std::abs(std::abs(p.x) - 12.75f) < 0.1f && p.z < -15 && p.z > -100) lamp = go;
    }
  }
  ASSERT_NE(lamp, nullptr);
  const Vector3 post = lamp->transform().position();
  GameObject& bike = *sample.bike;
  bike.transform().setPosition({post.x, 0.05f, post.z + 30});
  bike.transform().setEulerAngles({0, 180, 0});
  w.Step(0.02);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(post + Vector3{0, 1, 20}, Vector3::back(), hit, 40));
  EXPECT_EQ(hit.gameObject(), lamp) << "a shot along the pavement stops on the post";
  EXPECT_NEAR(hit.point.z, post.z + 0.1f, 0.05f);

  // Ridden flat out along the pavement into it, the bike stops there.
  auto* control = bike.GetComponent<BikeControl>();
  float closest = INFINITY;
  for (double t = 0; t < 8; t += 0.02) {
    control->accelFwd = 1;
    w.Step(0.02);
    const float z = bike.transform().position().z;
    closest = std::min(closest, std::abs(z - post.z));
    ASSERT_GT(z, post.z) << "rode through the post at " << t << " s";
  }
  EXPECT_LT(closest, 2.5f) << "it got there";
}

TEST(Streets, LampsAndTreesAreSolidButNotInALevelsWayOutOrOnItsPlaces) {
  std::vector<FurnitureSpot> posts;
  for (const FurnitureSpot& f : StreetFurniture())
    if (f.kind == models::StreetProp::LampPost || f.kind == models::StreetProp::Tree) posts.push_back(f);
  ASSERT_FALSE(posts.empty());
  for (const LevelSpec& level : GameLevels()) {
    SCOPED_TRACE("level " + std::to_string(level.number));
    const std::vector<FurnitureSpot> solid = SolidFurniture(level);
    // Only a few give way: most of the city's posts stand solid in every level.
    EXPECT_GE(solid.size() * 10, posts.size() * 9);
    const Vector3 c = level.container.position;
    const Vector3 ahead = Quaternion::Euler(level.container.eulerAngles) * Vector3::forward();
    for (const FurnitureSpot& f : solid) {
      EXPECT_NE(f.kind, models::StreetProp::TrafficLight);
      // Straight out of the door: nothing within a bike's swerve of the line.
      const Vector3 d = f.position - c;
      const float along = d.x * ahead.x + d.z * ahead.z, across = std::abs(d.x * ahead.z - d.z * ahead.x);
      EXPECT_FALSE(along > 0 && along < 60 && across < 2) << f.position.x << ", " << f.position.z;
      for (const Vector3& k : level.KeyPoints())
        EXPECT_GE(Vector2::Distance({k.x, k.z}, {f.position.x, f.position.z}), 1.0f) << f.position.x << ", " << f.position.z;
    }
  }
}

TEST(Streets, TheSurfaceHeightIsTheTopOfTheRoadKerbOrPavementBuiltThere) {
  const BuiltRoads roads;
  const std::vector<const Mesh*>& surfaces = roads.surfaces;
  auto topAt = [&](float x, float z, float y) {
    return std::any_of(surfaces.begin(), surfaces.end(), [&](const Mesh* m) {
      const Bounds& b = m->bounds();
      return x >= b.min.x && x <= b.max.x && z >= b.min.z && z <= b.max.z && Underfoot(*m, {x, y, z});
    });
  };
  // A junction with its four corners, and a pavement running out of town along the outer road.
  struct Area {
    const char* what;
    float x0, z0, x1, z1;
  };
  const Area areas[] = {{"a junction", 100.05f, 100.05f, 140, 140}, {"out of town", 128.05f, 240.05f, 138, 290}};
  for (const Area& a : areas) {
    SCOPED_TRACE(a.what);
    for (float x = a.x0; x < a.x1; x += 0.37f)
      for (float z = a.z0; z < a.z1; z += 0.37f) {
        const RoadDistance d = NearestRoads({x, 0, z});
        const float built = topAt(x, z, kKerbTop)                                      ? kKerbTop
                            : topAt(x, z, kPavementTop)                                ? kPavementTop
                            : std::min(d.toNorthSouth, d.toEastWest) < kRoadHalfWidth ? kRoadTop
                                                                                       : 0.0f;
        ASSERT_FLOAT_EQ(StreetSurfaceHeight(x, z), built) << "at " << x << ", " << z;
      }
  }
}

TEST(Streets, RoadsAreRecolouredByTheLevelLookAndMarkingsSitAboveThem) {
  World w;
  BuildScope scope(w);
  GameObject& city = w.CreateGameObject("City");
  LookSpec look;
  look.road = Color::Hex(0x123456);
  BuildRoads(city, look);
  float roadTop = 0, lowestMarking = INFINITY;
  for (int i = 0; i < city.transform().childCount(); ++i) {
    GameObject& piece = city.transform().GetChild(i)->gameObject();
    if (piece.name() != "Road") continue;
    auto* r = piece.GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->material->color, look.road);
    roadTop = std::max(roadTop, piece.transform().position().y + r->mesh->bounds().max.y);
  }
  Transform* streets = city.transform().Find("Streets");
  ASSERT_NE(streets, nullptr);
  for (int i = 0; i < streets->childCount(); ++i) {
    GameObject& piece = streets->GetChild(i)->gameObject();
    if (piece.name() != "Street") continue;
    // Markings are the flat pieces between the ground and the pavement's top; kerbs and
    // pavements are boxes from the ground up.
    for (const Vector3& v : piece.GetComponent<MeshRenderer>()->mesh->vertices)
      if (v.y > 1e-4f && v.y < 0.06f) lowestMarking = std::min(lowestMarking, v.y);
  }
  // Far enough above the road not to flicker against it in the distance.
  ASSERT_LT(lowestMarking, INFINITY);
  EXPECT_GE(lowestMarking - roadTop, 0.01f);
}

TEST(Streets, EveryLevelParksItsCarsOutOfTheAiLoopsTargetsAndStart) {
  // An AI car is about 2 m wide; one driving its loop must pass a parked car with room to spare.
  constexpr float kPassClearance = 2.5f, kTargetClearance = 6, kStartClearance = 15;
  for (const LevelSpec& level : GameLevels()) {
    SCOPED_TRACE("level " + std::to_string(level.number));
    const std::vector<ParkedSpot> spots = ParkedCarSpots(level);
    for (const ParkedSpot& s : spots) {
      SCOPED_TRACE("car at " + std::to_string(s.position.x) + ", " + std::to_string(s.position.z));
      const Rect r = Footprint(s);
      for (const LoopSpec& loop : level.loops) EXPECT_GE(ClosestPass(loop, r), kPassClearance) << loop.name;
      for (const TargetSpec& t : level.targets) {
        if (t.onTrain) continue;
        EXPECT_GE(r.DistanceTo(t.pose.position), kTargetClearance) << t.name;
      }
      EXPECT_GE(r.DistanceTo(level.startPoint.position), kStartClearance);
      // On the carriageway against the kerb, never on the pavement.
      const RoadDistance d = NearestRoads(s.position);
      const float across = std::min(d.toNorthSouth, d.toEastWest);
      EXPECT_LE(across + models::StreetPropSize(models::StreetProp::ParkedCar).x / 2, kRoadHalfWidth);
      EXPECT_GE(across, kRoadHalfWidth - kLaneWidth);
    }

    // Built into the level: solid, but never a target for rays (the bike's crash ray, shots).
    World w;
    BuildScope scope(w);
    GameObject& go = w.CreateGameObject("Level");
    BuildLevelStreets(go, level);
    const std::vector<GameObject*> parked = w.FindGameObjectsWithTag("Obstacle");
    EXPECT_EQ(parked.size(), spots.size());
    for (GameObject* car : parked) {
      EXPECT_NE(car->GetComponent<BoxCollider>(), nullptr);
      EXPECT_EQ((Physics::DefaultRaycastLayers >> car->layer()) & 1, 0) << "layer " << car->layer();
    }
  }
}

TEST(Streets, AnEmptyLevelStillParksCarsAndClosingEveryKerbParksNone) {
  LevelSpec open;
  open.startPoint.position = open.container.position = {1000, 0, 1000};
  EXPECT_FALSE(ParkedCarSpots(open).empty());

  // A loop round every inner block, both kerbs of every road, leaves no room to park.
  LevelSpec full = open;
  for (int i = -kRoadsEachSide; i <= kRoadsEachSide; ++i) {
    const float c = static_cast<float>(i) * kRoadSpacing;
    const float far = kRoadSpacing * kRoadsEachSide;
    for (float off : {-10.5f, 10.5f}) {
      full.loops.push_back({"NS", {{c + off, 0, -far}, {c + off, 0, far}, {c + off + 0.1f, 0, far}}, {}, 0, 12});
      full.loops.push_back({"EW", {{-far, 0, c + off}, {far, 0, c + off}, {far, 0, c + off + 0.1f}}, {}, 0, 12});
    }
  }
  EXPECT_TRUE(ParkedCarSpots(full).empty());
}
