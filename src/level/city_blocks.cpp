// The blocks between the roads, laid out per level: its district decides how blocks split
// into lots and what stands on them, its seed varies heights and fronts, its landmarks take
// whole blocks. Every lot keeps 15 m from road centres (road and pavement stay free) and off
// every place the level uses.
#include <algorithm>
#include <cmath>
#include <utility>

#include "level/city.h"
#include "models/building_models.h"
#include "models/model_parts.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/occluder.h"

namespace kestrel {

namespace {

using models::BuildingKind;
using models::BuildingParams;
using models::Dice;
using models::Model;

constexpr float kBlockHalf = 15.0f;  // metres from a block's centre to its pavement
constexpr float kDetailRange = 250;  // towers and offices further from the action than this get plain fronts

// A lot inside a block: centre and size in world metres, and the way its front faces.
struct Lot {
  float x, z, sizeX, sizeZ;
  Vector3 front;  // unit, along X or Z
};


models::Palette PaletteFor(const LevelSpec& spec, Dice& d) {
  const LookSpec& look = spec.look;
  const Color wall = look.buildings.empty() ? Color::Hex(0xc8b8a0) : look.buildings[d.Next() % look.buildings.size()];
  models::Palette p;
  p.wall = wall;
  p.trim = models::Shade(wall, 0.72f);
  // Glass picks up a little of the sky, so fronts change with the time of day.
  p.glass = Color::Lerp(Color::Hex(0x27323d), look.sky, 0.22f);
  p.lit = Color::Hex(0xf6d58e);
  p.roof = Color::Lerp(Color::Hex(0x54585e), wall, 0.25f);
  p.door = Color::Hex(0x4a3426);
  p.accent = Color::Lerp(wall, Color::Hex(0x2f6f9f), 0.5f);
  return p;
}

uint32_t BlockSeed(int seed, float x, float z) {
  const auto ix = static_cast<uint32_t>(static_cast<int>(x) + 1000), iz = static_cast<uint32_t>(static_cast<int>(z) + 1000);
  return static_cast<uint32_t>(seed) * 73856093u ^ ix * 19349663u ^ iz * 83492791u;
}

// Yaw that turns a model's +Z front towards `dir`.
float YawTowards(Vector3 dir) {
  if (std::fabs(dir.x) > std::fabs(dir.z)) return dir.x > 0 ? 90.0f : 270.0f;
  return dir.z > 0 ? 0.0f : 180.0f;
}

// The block side that looks most towards `at`.
Vector3 SideTowards(float bx, float bz, Vector3 at) {
  const float dx = at.x - bx, dz = at.z - bz;
  if (std::fabs(dx) > std::fabs(dz)) return {dx > 0 ? 1.0f : -1.0f, 0, 0};
  return {0, 0, dz > 0 ? 1.0f : -1.0f};
}

// The blocks a car loop runs round: left open (a park or a square), so the player can shoot
// across to a car on the far side instead of chasing it round a building for ever.
std::vector<std::pair<float, float>> LoopedBlocks(const LevelSpec& spec) {
  std::vector<std::pair<float, float>> out;
  for (const LoopSpec& l : spec.loops) {
    Vector3 lo = l.centre - Vector3{l.radius, 0, l.radius}, hi = l.centre + Vector3{l.radius, 0, l.radius};
    if (!l.points.empty()) {
      lo = hi = l.points.front();
      for (const Vector3& p : l.points) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
      }
    }
    // One block across: its centre lies inside, and the loop keeps to the streets round it.
    if (hi.x - lo.x > 70 || hi.z - lo.z > 70) continue;
    const float bx = std::floor((lo.x + hi.x) * 0.5f / 60.0f) * 60.0f + 30.0f;
    const float bz = std::floor((lo.z + hi.z) * 0.5f / 60.0f) * 60.0f + 30.0f;
    if (lo.x < bx && bx < hi.x && lo.z < bz && bz < hi.z) out.emplace_back(bx, bz);
  }
  return out;
}

bool Clear(const Lot& lot, const std::vector<Vector3>& keep) {
  for (const Vector3& p : keep)
    if (std::fabs(p.x - lot.x) < lot.sizeX * 0.5f + 1.5f && std::fabs(p.z - lot.z) < lot.sizeZ * 0.5f + 1.5f) return false;
  return true;
}

// How a block splits into lots: whole, two halves, or four quarters, each facing a street.
std::vector<Lot> Split(float bx, float bz, int parts, Vector3 towards, Dice& d) {
  const float h = kBlockHalf;
  if (parts == 1) return {{bx, bz, 2 * h, 2 * h, SideTowards(bx, bz, towards)}};
  if (parts == 2) {
    if (d.Chance(0.5f))
      return {{bx, bz + h / 2, 2 * h, h, {0, 0, 1}}, {bx, bz - h / 2, 2 * h, h, {0, 0, -1}}};
    return {{bx + h / 2, bz, h, 2 * h, {1, 0, 0}}, {bx - h / 2, bz, h, 2 * h, {-1, 0, 0}}};
  }
  std::vector<Lot> lots;
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      const Vector3 front = d.Chance(0.5f) ? Vector3{sx, 0, 0} : Vector3{0, 0, sz};
      lots.push_back({bx + sx * h / 2, bz + sz * h / 2, h, h, front});
    }
  return lots;
}

struct Recipe {
  int parts;
  BuildingKind kind;
  float height;
};

// What one block of a district holds; `near` is 1 next to the action and 0 far out.
Recipe Pick(const std::string& district, float near, Dice& d) {
  const float r = d.Unit();
  if (district == "downtown") {
    if (r < 0.45f * near + 0.1f) return {1, BuildingKind::Tower, d.Range(34.0f, 40.0f + 24.0f * near)};
    if (r < 0.7f) return {2, d.Chance(0.5f) ? BuildingKind::Tower : BuildingKind::Office, d.Range(18.0f, 34.0f)};
    if (r < 0.9f) return {1, BuildingKind::Office, d.Range(16.0f, 26.0f)};
    return {4, BuildingKind::Shops, 0};
  }
  if (district == "oldtown") {
    if (r < 0.45f) return {4, BuildingKind::Terrace, 0};
    if (r < 0.75f) return {2, BuildingKind::Terrace, 0};
    if (r < 0.9f) return {4, BuildingKind::Shops, 0};
    return {2, BuildingKind::Office, d.Range(11.0f, 16.0f)};
  }
  if (district == "suburb") {
    if (r < 0.65f) return {4, BuildingKind::House, 0};
    if (r < 0.85f) return {2, BuildingKind::Shops, 0};
    return {2, BuildingKind::Office, d.Range(9.0f, 13.0f)};
  }
  if (district == "industrial" || district == "docks") {
    if (r < 0.4f) return {1, BuildingKind::Warehouse, 0};
    if (r < 0.8f) return {2, BuildingKind::Warehouse, 0};
    return {2, BuildingKind::Office, d.Range(10.0f, 16.0f)};
  }
  // airfield
  if (r < 0.3f) return {1, BuildingKind::Hangar, 0};
  if (r < 0.65f) return {0, BuildingKind::Plain, 0};  // open apron
  if (r < 0.85f) return {2, BuildingKind::Warehouse, 0};
  return {2, BuildingKind::Office, d.Range(8.0f, 12.0f)};
}

// One object per model: the mesh, and a collider tagged "Obstacle" per solid (the first on
// the object itself, the rest on children).
GameObject& Place(World& world, Transform& parent, const char* name, Model&& model, Vector3 at, float yaw) {
  GameObject& go = world.CreateGameObject(name, &parent);
  go.transform().setLocalPosition(at);
  go.transform().setLocalEulerAngles({0, yaw, 0});
  go.setTag("Obstacle");
  auto& r = go.AddComponent<MeshRenderer>();
  r.mesh = std::move(model.mesh);
  r.material = Material::Create(Color::white());
  r.isStatic = true;
  if (model.occluder) {
    auto& o = go.AddComponent<Occluder>();
    o.center = model.occluder->base + Vector3{0, model.occluder->size.y * 0.5f, 0};
    o.size = model.occluder->size;
  }
  for (size_t i = 0; i < model.solids.size(); ++i) {
    const models::Solid& s = model.solids[i];
    GameObject* holder = &go;
    if (i > 0) {
      holder = &world.CreateGameObject("Solid", &go.transform());
      holder->setTag("Obstacle");
    }
    auto& box = holder->AddComponent<BoxCollider>();
    box.setSize(s.size);
    box.setCenter(s.base + Vector3{0, s.size.y * 0.5f, 0});
  }
  return go;
}

// Open tarmac with parking lines, sometimes with a light aircraft standing on it.
Model Apron(const models::Palette& c, Dice& d) {
  models::MeshKit k;
  k.BoxOn({}, {28.5f, 0.05f, 28.5f}, Color::Hex(0x6d7075));
  for (float x = -12.0f; x <= 12.0f; x += 6.0f) k.BoxOn({x, 0, 10.5f}, {0.25f, 0.07f, 6.0f}, Color::Hex(0xe8e3c8));
  k.BoxOn({0, 0, 0}, {26.0f, 0.07f, 0.3f}, Color::Hex(0xe1b12c));
  std::vector<models::Solid> solids;
  if (d.Chance(0.6f)) {
    const Color body = Color::Lerp(c.wall, Color::white(), 0.5f);
    k.BoxOn({0, 1.0f, -4}, {1.6f, 1.5f, 9.0f}, body);
    k.BoxOn({0, 1.9f, -3.0f}, {11.0f, 0.2f, 2.0f}, body);     // the wing
    k.BoxOn({0, 1.2f, -8.2f}, {4.0f, 0.15f, 1.2f}, body);     // the tailplane
    k.BoxOn({0, 2.5f, -8.2f}, {0.15f, 1.8f, 1.2f}, c.accent);  // the fin
    k.Panel({0, 2.1f, -0.4f}, 1.2f, 0.5f, models::Side::PosZ, c.glass);
    k.BoxOn({0, 1.0f, 0.6f}, {0.2f, 1.6f, 0.1f}, Color::Hex(0x2d3436));  // the propeller
    for (float x : {-1.0f, 1.0f}) k.BoxOn({x, 0, -3.2f}, {0.3f, 1.0f, 0.3f}, Color::Hex(0x2d3436));
    solids.push_back({{0, 0, -4}, {2.0f, 2.6f, 9.0f}});
  }
  return {k.Take(), solids};
}

}  // namespace

void BuildBlocks(World& world, GameObject& parent, const LevelSpec& spec) {
  const CitySpec& city = spec.city;
  const std::vector<Vector3> keep = spec.KeyPoints();
  const std::vector<std::pair<float, float>> looped = LoopedBlocks(spec);
  // The action's centre: where the level starts and its targets wait.
  Vector3 focus = spec.startPoint.position;
  for (const TargetSpec& t : spec.targets)
    if (!t.onTrain) focus += t.pose.position;
  focus = focus / static_cast<float>(1 + std::count_if(spec.targets.begin(), spec.targets.end(),
                                                        [](const TargetSpec& t) { return !t.onTrain; }));
  for (float bx = -kBlockReach; bx <= kBlockReach; bx += 60) {
    for (float bz = -kBlockReach; bz <= kBlockReach; bz += 60) {
      Dice dice(BlockSeed(city.seed, bx, bz));
      const models::Palette colours = PaletteFor(spec, dice);
      const Vector3 centre{bx, 0, bz};
      const Vector3 toward = SideTowards(bx, bz, focus);
      const auto landmark = std::find_if(city.landmarks.begin(), city.landmarks.end(),
                                         [&](const LandmarkSpec& l) { return l.x == bx && l.z == bz; });
      if (landmark != city.landmarks.end()) {
        Place(world, parent.transform(), "Landmark", models::MakeLandmark(landmark->kind, colours, dice, city.litWindows),
              centre, YawTowards(toward));
        continue;
      }
      if (std::find(looped.begin(), looped.end(), std::pair{bx, bz}) != looped.end()) {
        const bool paved = city.district == "downtown" || city.district == "oldtown";
        if (Clear({bx, bz, 30, 30, toward}, keep))
          Place(world, parent.transform(), "Square", models::MakeLandmark(paved ? "square" : "park", colours, dice, 0),
                centre, YawTowards(toward));
        continue;
      }
      const float distance = Vector3::Distance({focus.x, 0, focus.z}, centre);
      const float near = std::clamp(1.0f - distance / 200.0f, 0.0f, 1.0f);
      const bool parkOk = city.district != "docks" && city.district != "airfield" && city.district != "industrial";
      if (parkOk && dice.Chance(0.06f) && Clear({bx, bz, 30, 30, toward}, keep)) {
        Place(world, parent.transform(), "Park", models::MakeLandmark("park", colours, dice, 0), centre, 0);
        continue;
      }
      if (city.district == "docks" && dice.Chance(0.2f) && Clear({bx, bz, 30, 30, toward}, keep)) {
        Place(world, parent.transform(), "Yard", models::MakeLandmark("containers", colours, dice, 0), centre,
              YawTowards(toward));
        continue;
      }
      const Recipe recipe = Pick(city.district, near, dice);
      if (recipe.parts == 0) {
        if (Clear({bx, bz, 30, 30, toward}, keep))
          Place(world, parent.transform(), "Apron", Apron(colours, dice), centre, YawTowards(toward));
        continue;
      }
      for (const Lot& lot : Split(bx, bz, recipe.parts, focus, dice)) {
        if (!Clear(lot, keep)) continue;
        const float yaw = YawTowards(lot.front);
        const bool turned = yaw == 90.0f || yaw == 270.0f;
        BuildingParams p;
        p.kind = recipe.kind;
        // Halves and quarters mix kinds a little so a street is not one building repeated.
        if (recipe.parts > 1 && dice.Chance(0.25f))
          p.kind = recipe.kind == BuildingKind::Shops ? BuildingKind::Office : BuildingKind::Shops;
        p.width = turned ? lot.sizeZ : lot.sizeX;
        p.depth = turned ? lot.sizeX : lot.sizeZ;
        p.height = recipe.height > 0 ? recipe.height * dice.Range(0.8f, 1.15f) : dice.Range(10.0f, 16.0f);
        p.litShare = city.litWindows;
        // Far off, where the fog has them, the glass towers' hundreds of panes become one band a floor.
        if (distance >= kDetailRange && (p.kind == BuildingKind::Tower || p.kind == BuildingKind::Office))
          p.kind = BuildingKind::Plain;
        const models::Palette lotColours = PaletteFor(spec, dice);
        Place(world, parent.transform(), "Building", models::MakeBuilding(p, lotColours, dice), {lot.x, 0, lot.z}, yaw);
      }
    }
  }
}

}  // namespace kestrel
