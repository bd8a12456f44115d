#include "level/streets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "combat/camera_touch_movement_control.h"
#include "level/city.h"
#include "models/mesh_kit.h"
#include "models/street_props.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel {

using models::MeshKit;
using models::StreetProp;
using models::StreetProps;

namespace {

// Heights: the road's top, and the markings just above it (high enough not to flicker against
// it on a 24-bit depth buffer out to the fog), the kerb and the pavement a few centimetres up.
constexpr float kMarkingY = 0.035f;
constexpr float kKerbWidth = 0.3f;
// Roads and pavements stop just inside the edge wall.
constexpr float kStreetEnd = kGroundHalf - 3;
// Longest piece of one mesh, so the scenery batches can still cull street by street.
constexpr float kChunk = 60;
// How far along an outer street (from the city's last junction towards the edge) lamps and
// trees go; beyond, in the fog, the road runs on bare to the wall.
constexpr float kFurnishedReach = 130;

constexpr int kIgnoreRaycastLayer = 2;

constexpr uint32_t kWhite = 0xe9e8e0, kYellow = 0xe3b526, kKerb = 0xc2bfb6, kPavement = 0x9e9b94;

// One stretch of road between two junctions (or a junction and the world's edge), in the
// road's own frame: `along` runs with the road, `across` from its centre line.
struct Stretch {
  bool alongZ;      // the road runs along world Z (at x = centre)
  float centre;     // the road's centre line
  float from, to;   // along, from < to
  bool fromJunction, toJunction;
};

Vector3 At(const Stretch& s, float along, float across, float y) {
  return s.alongZ ? Vector3{s.centre + across, y, along} : Vector3{along, y, s.centre + across};
}

// A flat strip in the road's frame.
void Flat(MeshKit& k, const Stretch& s, float along0, float across0, float along1, float across1, float y,
          uint32_t rgb) {
  if (s.alongZ)
    k.Flat(s.centre + across0, along0, s.centre + across1, along1, y, rgb);
  else
    k.Flat(along0, s.centre + across0, along1, s.centre + across1, y, rgb);
}

// Yaw that turns a prop's +Z from the pavement on `side` towards the road's centre line.
float FacingRoad(const Stretch& s, float side) {
  if (s.alongZ) return side > 0 ? -90.0f : 90.0f;
  return side > 0 ? 180.0f : 0.0f;
}

std::vector<float> RoadCentres() {
  std::vector<float> c;
  for (int i = -kRoadsEachSide; i <= kRoadsEachSide; ++i) c.push_back(static_cast<float>(i) * kRoadSpacing);
  return c;
}

// Every stretch of every road, junction boxes left out.
std::vector<Stretch> Stretches() {
  const std::vector<float> c = RoadCentres();
  std::vector<Stretch> out;
  for (bool alongZ : {true, false}) {
    for (float centre : c) {
      float from = -kStreetEnd;
      bool fromJunction = false;
      for (float j : c) {
        out.push_back({alongZ, centre, from, j - kRoadHalfWidth, fromJunction, true});
        from = j + kRoadHalfWidth;
        fromJunction = true;
      }
      out.push_back({alongZ, centre, from, kStreetEnd, true, false});
    }
  }
  return out;
}

// Along-road positions of the stretch's lane markings that fall in [a, b).
// The part of a stretch in town, where it has pavements, furniture and lane dashes: all of a
// block's side, the first kFurnishedReach metres of a street out to the edge.
struct Span {
  float from, to;
};
Span InTown(const Stretch& s) {
  if (s.fromJunction && s.toJunction) return {s.from, s.to};
  return s.fromJunction ? Span{s.from, s.from + kFurnishedReach} : Span{s.to - kFurnishedReach, s.to};
}

void Markings(MeshKit& k, const Stretch& s, float a, float b) {
  constexpr float kZebraFrom = 0.6f, kZebraLength = 3.0f, kStopAt = 4.2f, kStopWidth = 0.45f;
  constexpr float kDash = 3, kGap = 5, kLine = 0.15f;
  const float linesFrom = s.from + (s.fromJunction ? kStopAt : 1);
  const float linesTo = s.to - (s.toJunction ? kStopAt : 1);
  const float lo = std::max(a, linesFrom), hi = std::min(b, linesTo);
  if (lo < hi) {
    // Double centre line, solid edge lines.
    for (float x : {-0.2f, 0.2f}) Flat(k, s, lo, x - 0.06f, hi, x + 0.06f, kMarkingY, kYellow);
    for (float x : {-(kRoadHalfWidth - 0.45f), kRoadHalfWidth - 0.45f})
      Flat(k, s, lo, x - kLine / 2, hi, x + kLine / 2, kMarkingY, kWhite);
  }
  // Lane dashes between the two lanes of each direction, on one pattern along the stretch.
  const Span town = InTown(s);
  for (float d = linesFrom + 1.5f; d + kDash <= linesTo; d += kDash + kGap) {
    if (d < a || d >= b || d < town.from || d + kDash > town.to) continue;
    for (float x : {-kLaneWidth, kLaneWidth}) Flat(k, s, d, x - kLine / 2, d + kDash, x + kLine / 2, kMarkingY, kWhite);
  }
  // At each junction end: a zebra crossing across the whole road, and a stop line across the
  // lanes that drive into the junction (traffic keeps right).
  for (int end = 0; end < 2; ++end) {
    const bool junction = end == 0 ? s.fromJunction : s.toJunction;
    const float edge = end == 0 ? s.from : s.to;
    if (!junction || edge < a || edge >= b + (end == 1 ? 0.001f : 0)) continue;
    const float dir = end == 0 ? 1.0f : -1.0f;  // into the stretch
    const float z0 = edge + dir * kZebraFrom, z1 = edge + dir * (kZebraFrom + kZebraLength);
    for (int i = 0; i < 12; ++i) {
      const float x = -11.0f + 2.0f * static_cast<float>(i) + 0.5f;
      Flat(k, s, std::min(z0, z1), x - 0.5f, std::max(z0, z1), x + 0.5f, kMarkingY, kWhite);
    }
    // Which half approaches this junction: heading away from the stretch's inside.
    const float headingSign = -dir;  // +1: driving towards +along
    const float rightSide = s.alongZ ? headingSign : -headingSign;
    const float st0 = edge + dir * kStopAt, st1 = edge + dir * (kStopAt + kStopWidth);
    const float x0 = rightSide > 0 ? 0.3f : -(kRoadHalfWidth - 0.3f), x1 = rightSide > 0 ? kRoadHalfWidth - 0.3f : -0.3f;
    Flat(k, s, std::min(st0, st1), x0, std::max(st0, st1), x1, kMarkingY, kWhite);
  }
}

// A face standing on the ground along the road over [a, b) at `across`, `bottom` to `top`
// high, facing `yaw` (see FacingRoad).
void Face(MeshKit& k, const Stretch& s, float a, float b, float across, float bottom, float top, float yaw,
          uint32_t rgb) {
  k.Panel(At(s, (a + b) / 2, across, (bottom + top) / 2), b - a, top - bottom, rgb, {0, yaw, 0});
}

// Kerbs and pavements on both sides of the stretch over [a, b): tops and the faces that can be
// seen, nothing underneath. Roads along Z carry the corner squares; roads along X stop their
// pavements short of them so nothing is drawn twice.
void Pavements(MeshKit& k, const Stretch& s, float a, float b) {
  for (float side : {-1.0f, 1.0f}) {
    const float kerbInner = side * kRoadHalfWidth, kerbOuter = side * (kRoadHalfWidth + kKerbWidth);
    const float paveOuter = side * kPavementEdge;
    float ka = a, kb = b, pa = a, pb = b;
    if (s.alongZ) {
      if (a == s.from && s.fromJunction) pa = a + kKerbWidth;
      if (b == s.to && s.toJunction) pb = b - kKerbWidth;
    } else {
      if (a == s.from && s.fromJunction) ka = a + kKerbWidth, pa = a + (kPavementEdge - kRoadHalfWidth);
      if (b == s.to && s.toJunction) kb = b - kKerbWidth, pb = b - (kPavementEdge - kRoadHalfWidth);
    }
    const float toRoad = FacingRoad(s, side), away = toRoad + 180;
    Flat(k, s, ka, kerbInner, kb, kerbOuter, kKerbTop, kKerb);
    Face(k, s, ka, kb, kerbInner, 0, kKerbTop, toRoad, kKerb);
    if (pa < pb) {
      Face(k, s, pa, pb, kerbOuter, kPavementTop, kKerbTop, away, kKerb);
      Flat(k, s, pa, kerbOuter, pb, paveOuter, kPavementTop, kPavement);
      Face(k, s, pa, pb, paveOuter, 0, kPavementTop, away, kPavement);
    }
  }
}

// A renderer of one built mesh under `parent`, static and plain.
void Static(GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> paint) {
  GameObject& go = parent.world().CreateGameObject(name, &parent.transform());
  auto& r = go.AddComponent<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.material = std::move(paint);
  r.isStatic = true;
}

// A small, stable hash so the furniture varies from street to street but never between runs.
uint32_t Hash(int a, int b, int c) {
  uint32_t h = 2166136261u;
  for (int v : {a, b, c}) h = (h ^ static_cast<uint32_t>(v)) * 16777619u;
  return h ^ (h >> 13);
}

void Furniture(std::vector<FurnitureSpot>& spots, const Stretch& s, int index) {
  for (float side : {-1.0f, 1.0f}) {
    const float yaw = FacingRoad(s, side);
    const uint32_t h = Hash(index, 0, side > 0 ? 1 : 0);
    auto put = [&](StreetProp kind, float along, float across, float turn, int variant = 0) {
      spots.push_back({kind, At(s, along, side * across, kPavementTop), turn, variant});
    };
    auto tree = [&](float along, uint32_t seed) {
      put(StreetProp::Tree, along, 13.7f, static_cast<float>(seed % 360), static_cast<int>((seed >> 9) % 3));
    };
    if (s.fromJunction && s.toJunction) {
      // A block's side: a lamp at one end (the other side's at the other end), a bench and a bin
      // near it, two trees along the rest.
      const float dir = side < 0 ? 1.0f : -1.0f;
      const float lamp = side < 0 ? s.from + 7 : s.to - 7;
      put(StreetProp::LampPost, lamp, 12.75f, yaw);
      if (h % 3 == 0) put(StreetProp::Bin, lamp + dir * 2.2f, 14.4f, yaw);
      if (h % 4 == 1) put(StreetProp::Bench, lamp + dir * 5.5f, 14.5f, yaw);
      tree(lamp + dir * 11, h);
      tree(lamp + dir * 21, h >> 3);
      continue;
    }
    // Out towards the edge: lamps every 80 m, staggered side to side, with trees between.
    const float inward = s.fromJunction ? s.from : s.to;  // the end at the city's last junction
    const float out = s.fromJunction ? 1.0f : -1.0f;
    const float length = s.to - s.from;
    for (float d = side < 0 ? 6.0f : 46.0f; d <= std::min(length - 6, kFurnishedReach); d += 80) {
      put(StreetProp::LampPost, inward + out * d, 12.75f, yaw);
      if (d + 20 <= kFurnishedReach) tree(inward + out * (d + 20), Hash(index, static_cast<int>(d), side > 0 ? 1 : 0));
    }
  }
}

// Two traffic lights at a junction, each on the near right-hand corner of one road's approach,
// facing the traffic it holds: red for the road along Z, green for the cross road.
void TrafficLights(std::vector<FurnitureSpot>& out, float jx, float jz) {
  constexpr float kAt = kRoadHalfWidth + 1.1f;
  out.push_back({StreetProp::TrafficLight, {jx - kAt, kPavementTop, jz + kAt}, 0, 0});
  out.push_back({StreetProp::TrafficLight, {jx + kAt, kPavementTop, jz + kAt}, 90, 1});
}

float DistanceToSegment(Vector3 p, Vector3 a, Vector3 b) {
  const Vector2 pp{p.x, p.z}, aa{a.x, a.z}, bb{b.x, b.z};
  const Vector2 ab = bb - aa;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  float t = len2 > 0 ? ((pp.x - aa.x) * ab.x + (pp.y - aa.y) * ab.y) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const Vector2 d{pp.x - (aa.x + ab.x * t), pp.y - (aa.y + ab.y * t)};
  return std::sqrt(d.x * d.x + d.y * d.y);
}

float FlatDistance(Vector3 a, Vector3 b) { return DistanceToSegment(a, b, b); }

bool SpotIsFree(const LevelSpec& level, Vector3 p) {
  // Half a parked car's length plus an AI car's half width and room to pass.
  constexpr float kLoopClear = 5.0f, kTargetClear = 9.0f, kStartClear = 22.0f, kTrainClear = 9.0f;
  for (const LoopSpec& loop : level.loops) {
    const std::vector<Vector3> pts = loop.Waypoints();
    for (size_t i = 0; i < pts.size(); ++i)
      if (DistanceToSegment(p, pts[i], pts[(i + 1) % pts.size()]) < kLoopClear) return false;
  }
  for (const TargetSpec& t : level.targets)
    if (!t.onTrain && FlatDistance(p, t.pose.position) < kTargetClear) return false;
  if (FlatDistance(p, level.startPoint.position) < kStartClear) return false;
  if (FlatDistance(p, level.container.position) < kStartClear) return false;
  if (level.train && DistanceToSegment(p, level.train->pose.position, level.train->trigger.position) < kTrainClear)
    return false;
  for (const PlaneSpec& plane : level.planes) {
    const float reach = std::max(plane.triggerSize.x, plane.triggerSize.z) / 2 + 4;
    if (FlatDistance(p, plane.triggerPosition) < reach) return false;
  }
  return true;
}

bool InTheWayOut(const LevelSpec& level, Vector3 p) {
  // A player who has not found the steering yet rolls straight on out of the container.
  constexpr float kReach = 80, kHalfWidth = 2.5f;
  const Vector3 from = level.container.position;
  const Vector3 ahead = Quaternion::Euler(level.container.eulerAngles) * Vector3::forward();
  const float dx = p.x - from.x, dz = p.z - from.z;
  const float along = dx * ahead.x + dz * ahead.z, across = std::abs(dx * ahead.z - dz * ahead.x);
  return along > -kHalfWidth && along < kReach && across < kHalfWidth;
}

}  // namespace

std::vector<FurnitureSpot> StreetFurniture() {
  std::vector<FurnitureSpot> out;
  int index = 0;
  for (const Stretch& s : Stretches()) Furniture(out, s, ++index);
  const std::vector<float> centres = RoadCentres();
  for (float jx : centres)
    for (float jz : centres) TrafficLights(out, jx, jz);
  return out;
}

std::vector<FurnitureSpot> SolidFurniture(const LevelSpec& level) {
  // Nothing the level puts in place stands inside a trunk.
  constexpr float kKeyClear = 1.5f;
  const std::vector<Vector3> keys = level.KeyPoints();
  std::vector<FurnitureSpot> out;
  for (const FurnitureSpot& f : StreetFurniture()) {
    if (f.kind != StreetProp::LampPost && f.kind != StreetProp::Tree) continue;
    if (InTheWayOut(level, f.position)) continue;
    if (std::any_of(keys.begin(), keys.end(), [&](Vector3 k) { return FlatDistance(k, f.position) < kKeyClear; })) continue;
    out.push_back(f);
  }
  return out;
}

void BuildStreetPosts(GameObject& parent, const LevelSpec& level) {
  World& world = parent.world();
  GameObject& posts = world.CreateGameObject("StreetPosts", &parent.transform());
  for (const FurnitureSpot& f : SolidFurniture(level)) {
    // A thin box round the post (a tree's trunk runs on up into its crown), on the scenery layer
    // with the looks: rays and shots meet it, the chase camera looks past it.
    GameObject& go = world.CreateGameObject(models::StreetPropName(f.kind), &posts.transform());
    go.setLayer(CameraTouchMovementControl::kSceneryLayer);
    go.transform().setLocalPosition(f.position);
    go.transform().setLocalEulerAngles({0, f.yawDeg, 0});
    const Vector3 size = models::StreetPropSize(f.kind);
    auto& box = go.AddComponent<BoxCollider>();
    box.setSize(size);
    box.setCenter({0, size.y / 2, 0});
  }
}

float StreetSurfaceHeight(float x, float z) {
  static constexpr float kLastRoad = kRoadsEachSide * kRoadSpacing;
  // Pavements run the length of the town and kFurnishedReach past its last junction.
  static constexpr float kTownReach = kLastRoad + kRoadHalfWidth + kFurnishedReach;
  auto offCentre = [](float v) {  // from the nearest road's centre line
    return std::abs(v - std::clamp(std::round(v / kRoadSpacing) * kRoadSpacing, -kLastRoad, kLastRoad));
  };
  const float dx = offCentre(x), dz = offCentre(z);
  if (dx < kRoadHalfWidth || dz < kRoadHalfWidth) return kRoadTop;
  // Beside a road along Z (`off` from it, at `along`), or along X; at a corner the kerb wins.
  auto beside = [](float off, float along) {
    if (off >= kPavementEdge || std::abs(along) > kTownReach) return 0.0f;
    return off < kRoadHalfWidth + kKerbWidth ? kKerbTop : kPavementTop;
  };
  return std::max(beside(dx, z), beside(dz, x));
}

std::vector<ParkedSpot> ParkedCarSpots(const LevelSpec& level) {
  // Rows along the kerb of the outer lane in the middle of each inner stretch; a stretch keeps
  // some of its places empty so the rows look parked, not lined up.
  constexpr float kAcross = kRoadHalfWidth - 1.35f, kSpacing = 6.2f;
  std::vector<ParkedSpot> spots;
  int index = 0;
  for (const Stretch& s : Stretches()) {
    ++index;
    if (!s.fromJunction || !s.toJunction) continue;
    const float mid = (s.from + s.to) / 2;
    for (float side : {-1.0f, 1.0f}) {
      for (int k = -1; k <= 1; ++k) {
        if (Hash(index, k, side > 0 ? 7 : 3) % 4 != 0) continue;
        const Vector3 p = At(s, mid + kSpacing * static_cast<float>(k), side * kAcross, 0);
        if (!SpotIsFree(level, p)) continue;
        // Parked with the traffic on its side of the road.
        const float heading = s.alongZ ? (side > 0 ? 0.0f : 180.0f) : (side > 0 ? -90.0f : 90.0f);
        spots.push_back({p, heading});
      }
    }
  }
  return spots;
}

void BuildRoads(GameObject& city, const LookSpec& look) {
  World& world = city.world();
  auto road = Material::Create(look.road);
  auto plain = Material::Create(Color::white());
  GameObject& streets = world.CreateGameObject("Streets", &city.transform());
  auto addRoad = [&](Vector3 at, Vector3 size) {
    GameObject& go = world.CreateGameObject("Road", &city.transform());
    go.transform().setLocalPosition(at);
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = Mesh::Box(size);
    r.material = road;
    r.isStatic = true;
  };

  const std::vector<float> centres = RoadCentres();
  for (float jx : centres)
    for (float jz : centres) addRoad({jx, kRoadTop / 2, jz}, {kRoadHalfWidth * 2, kRoadTop, kRoadHalfWidth * 2});

  StreetProps props(CameraTouchMovementControl::kSceneryLayer);
  for (const Stretch& s : Stretches()) {
    // The outermost ends reach under the edge wall so no ground shows between.
    const float from = s.fromJunction ? s.from : -kGroundHalf, to = s.toJunction ? s.to : kGroundHalf;
    const int pieces = std::max(1, static_cast<int>(std::ceil((to - from) / kChunk)));
    for (int p = 0; p < pieces; ++p) {
      const float a = from + (to - from) * static_cast<float>(p) / static_cast<float>(pieces);
      const float b = p + 1 == pieces ? to : from + (to - from) * static_cast<float>(p + 1) / static_cast<float>(pieces);
      const Vector3 at = At(s, (a + b) / 2, 0, kRoadTop / 2);
      addRoad(at, s.alongZ ? Vector3{kRoadHalfWidth * 2, kRoadTop, b - a} : Vector3{b - a, kRoadTop, kRoadHalfWidth * 2});
      MeshKit kit;
      const float ma = std::max(a, s.from), mb = std::min(b, s.to);
      Markings(kit, s, ma, mb);
      const Span town = InTown(s);
      if (std::max(ma, town.from) < std::min(mb, town.to))
        Pavements(kit, s, std::max(ma, town.from), std::min(mb, town.to));
      if (!kit.empty()) Static(streets, "Street", kit.Take(), plain);
    }
  }
  for (const FurnitureSpot& f : StreetFurniture()) props.Add(streets, f.kind, f.position, f.yawDeg, f.variant);
}

void BuildLevelStreets(GameObject& level, const LevelSpec& spec) {
  World& world = level.world();
  GameObject& dressing = world.CreateGameObject("Streets", &level.transform());
  StreetProps props(CameraTouchMovementControl::kSceneryLayer);
  int n = 0;
  for (const ParkedSpot& spot : ParkedCarSpots(spec)) {
    // Solid, but on the "Ignore Raycast" layer: a bike that rides into one bumps off instead of
    // the crash ray calling it a wreck, and shots fly past to the targets. Only its looks go
    // far-culled.
    GameObject& car = world.CreateGameObject(models::StreetPropName(StreetProp::ParkedCar), &dressing.transform());
    car.transform().setLocalPosition(spot.position);
    car.transform().setLocalEulerAngles({0, spot.yawDeg, 0});
    props.Add(car, StreetProp::ParkedCar, {}, 0, static_cast<int>(Hash(spec.number, n++, 11) % 6));
    const Vector3 size = models::StreetPropSize(StreetProp::ParkedCar);
    auto& box = car.AddComponent<BoxCollider>();
    box.setSize(size);
    box.setCenter({0, size.y / 2, 0});
    car.setTag("Obstacle");
    car.setLayer(kIgnoreRaycastLayer);
  }
  // Road works behind the start container: a barrier across its back and cones either side,
  // clear of the door the bike rides out of.
  GameObject& works = world.CreateGameObject("RoadWorks", &dressing.transform());
  works.transform().setLocalPosition(spec.container.position);
  works.transform().setLocalEulerAngles(spec.container.eulerAngles);
  props.Add(works, StreetProp::Barrier, {0, 0, -3.6f}, 180);
  props.Add(works, StreetProp::Barrier, {-2.3f, 0, -3.3f}, 200);
  const std::array<Vector3, 6> cones{{{-2.5f, 0, -1.5f}, {-2.6f, 0, 0.6f}, {2.5f, 0, -1.5f}, {2.6f, 0, 0.6f},
                                      {2.2f, 0, -3.6f}, {-3.1f, 0, 2.4f}}};
  for (Vector3 c : cones) props.Add(works, StreetProp::Cone, c, 0);
}

}  // namespace kestrel
