// The world's edge, in the level's own kind: the concrete wall, a chain fence on posts, a
// harbour quay with water beyond, or an earth bank under a ring of hills. Each keeps the same
// collider line, so the ride ends at the same place whatever it looks like.
#include <cmath>

#include "level/city.h"
#include "models/mesh_kit.h"
#include "models/model_parts.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel {

namespace {

using models::Block;
using models::MeshKit;
using models::Paint;

constexpr float kAt = kGroundHalf - 2;  // the edge's centre line, metres from the origin
constexpr int kSegments = 8;            // meshes per side, each within one batching cell

// An invisible wall along one side: what the rider actually hits.
void Barrier(World& world, Transform& parent, int side, float height, float thick) {
  const bool alongX = side < 2;
  const float at = (side % 2 == 0 ? 1.0f : -1.0f) * kAt;
  const float length = 2 * kAt + thick;
  GameObject& go = world.CreateGameObject("EdgeBarrier", &parent);
  go.setTag("Obstacle");
  go.transform().setLocalPosition(alongX ? Vector3{0, height / 2, at} : Vector3{at, height / 2, 0});
  go.AddComponent<BoxCollider>().setSize(alongX ? Vector3{length, height, thick} : Vector3{thick, height, length});
}

// One stretch of one side of the edge: world positions, `from` to `to` along `across`, the
// outside of the world towards `out`.
struct Run {
  Vector3 out, across;
  float from, to;
  Vector3 line() const { return out * kAt; }
  float mid() const { return (from + to) / 2; }
  float length() const { return to - from; }
  // A box standing on `base`, `size` given along the edge, up and outwards.
  void Box(MeshKit& k, Vector3 base, Vector3 size, Color c) const {
    k.BoxOn(base, across.x != 0 ? size : Vector3{size.z, size.y, size.x}, c);
  }
};

// Calls `piece(kit, run)` for every stretch of every side and turns each stretch's kit into one
// static mesh, each within one batching cell.
template <class Fn>
void Segments(World& world, Transform& parent, const char* name, Fn&& piece) {
  for (int side = 0; side < 4; ++side) {
    const bool alongX = side < 2;
    const float sign = side % 2 == 0 ? 1.0f : -1.0f;
    const Vector3 out = alongX ? Vector3{0, 0, sign} : Vector3{sign, 0, 0};
    const Vector3 across = alongX ? Vector3{1, 0, 0} : Vector3{0, 0, 1};
    const float seg = 2 * kAt / kSegments;
    for (int s = 0; s < kSegments; ++s) {
      MeshKit kit;
      const float from = -kAt + seg * static_cast<float>(s);
      piece(kit, Run{out, across, from, from + seg});
      if (kit.empty()) continue;
      GameObject& go = world.CreateGameObject(name, &parent);
      auto& r = go.AddComponent<MeshRenderer>();
      r.mesh = kit.Take();
      r.material = Material::Create(Color::white());
      r.isStatic = true;
    }
  }
}

void Wall(World& world, Transform& edge) {
  constexpr float kHeight = 3.2f, kThick = 1.2f, kBand = 0.6f;
  constexpr int kPanels = 16;  // band panels per side, alternating red and white
  for (int side = 0; side < 4; ++side) {
    const bool alongX = side < 2;
    const float at = (side % 2 == 0 ? 1.0f : -1.0f) * kAt;
    const float length = 2 * kAt + kThick;
    const Vector3 size = alongX ? Vector3{length, kHeight, kThick} : Vector3{kThick, kHeight, length};
    const Vector3 centre = alongX ? Vector3{0, kHeight / 2, at} : Vector3{at, kHeight / 2, 0};
    GameObject& wall = Block(world, "EdgeWall", &edge, centre, size, 0x8d9399);
    wall.setTag("Obstacle");
    const float panel = length / kPanels;
    for (int k = 0; k < kPanels; ++k) {
      const float along = -length / 2 + panel * (static_cast<float>(k) + 0.5f);
      const Vector3 p = alongX ? Vector3{along, kHeight + kBand / 2, at} : Vector3{at, kHeight + kBand / 2, along};
      const Vector3 sz = alongX ? Vector3{panel, kBand, kThick + 0.1f} : Vector3{kThick + 0.1f, kBand, panel};
      GameObject& band = world.CreateGameObject("Band", &edge);
      band.transform().setLocalPosition(p);
      auto& r = band.AddComponent<MeshRenderer>();
      r.mesh = Mesh::Box(sz);
      r.material = Paint((k + side) % 2 == 0 ? 0xd63031 : 0xf5f6fa);
      r.isStatic = true;
    }
  }
}

void Fence(World& world, Transform& edge) {
  const Color post = Color::Hex(0x6c757d), rail = Color::Hex(0x8d969e), footing = Color::Hex(0xa5a29a);
  const Color wire = Color::Hex(0x4b5257), sign = Color::Hex(0xf1c40f);
  Segments(world, edge, "EdgeFence", [&](MeshKit& k, const Run& run) {
    const Vector3 line = run.line(), out = run.out, across = run.across;
    const float len = run.length();
    auto box = [&](float along, float y, Vector3 size, Color c) {
      run.Box(k, line + across * along + Vector3{0, y, 0}, size, c);
    };
    box(run.mid(), 0, {len, 0.45f, 0.6f}, footing);
    for (float a = run.from + 2.0f; a < run.to; a += 4.0f) box(a, 0.45f, {0.14f, 2.6f, 0.14f}, post);
    // Chain mesh reads as a dense run of thin wires at this distance.
    for (float y : {0.9f, 1.4f, 1.9f, 2.4f}) box(run.mid(), y, {len, 0.05f, 0.05f}, wire);
    box(run.mid(), 2.95f, {len, 0.1f, 0.1f}, rail);
    box(run.mid(), 1.0f, {len, 0.08f, 0.08f}, rail);
    // Outward-leaning top for the wire, and a warning sign now and then.
    for (float a = run.from + 2.0f; a < run.to; a += 4.0f) box(a, 3.0f, {0.08f, 0.5f, 0.08f}, post);
    const Vector3 face = line - out * 0.12f + across * run.mid() + Vector3{0, 1.6f, 0};
    k.Quad(face - across * 0.5f - Vector3{0, 0.35f, 0}, face - across * 0.5f + Vector3{0, 0.35f, 0},
           face + across * 0.5f + Vector3{0, 0.35f, 0}, face + across * 0.5f - Vector3{0, 0.35f, 0}, -out, sign);
  });
  for (int side = 0; side < 4; ++side) Barrier(world, edge, side, 3.2f, 0.6f);
}

void Water(World& world, Transform& edge, const LookSpec& look) {
  const Color stone = Color::Hex(0xa39e93), kerb = Color::Hex(0xd8d2c4), bollard = Color::Hex(0x2d3436);
  const Color water = Color::Lerp(Color::Hex(0x2c6e8f), look.fogColor, 0.25f);
  const Color rail = Color::Hex(0x34495e);
  Segments(world, edge, "EdgeQuay", [&](MeshKit& k, const Run& run) {
    const Vector3 line = run.line(), out = run.out, across = run.across;
    const float len = run.length(), mid = run.mid(), from = run.from, to = run.to;
    auto box = [&](Vector3 at, Vector3 size, Color c) { run.Box(k, at, size, c); };
    box(line + across * mid, {len, 0.3f, 2.4f}, kerb);  // the quay's edge stones
    // The quay wall drops to the water, which runs out to the horizon.
    const Vector3 lip = line + out * 1.2f + across * mid;
    k.Quad(lip - across * (len / 2) + Vector3{0, 0.3f, 0}, lip + across * (len / 2) + Vector3{0, 0.3f, 0},
           lip + across * (len / 2) + Vector3{0, -1.6f, 0}, lip - across * (len / 2) + Vector3{0, -1.6f, 0}, out, stone);
    const Vector3 near = line + out * 1.2f, far = line + out * 90.0f;
    k.Quad(near + across * from + Vector3{0, -1.2f, 0}, near + across * to + Vector3{0, -1.2f, 0},
           far + across * to + Vector3{0, -1.2f, 0}, far + across * from + Vector3{0, -1.2f, 0}, Vector3::up(), water);
    for (float a = from + 6.0f; a < to; a += 12.0f) {
      box(line + across * a + out * 0.6f + Vector3{0, 0.3f, 0}, {0.5f, 0.7f, 0.5f}, bollard);
      box(line + across * (a + 3.0f) - out * 0.6f + Vector3{0, 0.3f, 0}, {0.1f, 1.0f, 0.1f}, rail);
    }
    box(line + across * mid - out * 0.6f + Vector3{0, 1.3f, 0}, {len, 0.08f, 0.08f}, rail);
    box(line + across * mid - out * 0.6f + Vector3{0, 0.8f, 0}, {len, 0.06f, 0.06f}, rail);
  });
  // The open water further out: big, plain and drawn after everything that stands on it.
  for (int side = 0; side < 4; ++side) {
    const bool alongX = side < 2;
    const float sign = side % 2 == 0 ? 1.0f : -1.0f;
    GameObject& sea = world.CreateGameObject("EdgeWater", &edge);
    const float mid = kAt + 90 + 250;
    sea.transform().setLocalPosition(alongX ? Vector3{0, -1.2f, sign * mid} : Vector3{sign * mid, -1.2f, 0});
    auto& r = sea.AddComponent<MeshRenderer>();
    r.mesh = Mesh::Box(alongX ? Vector3{2 * mid + 500, 0.01f, 500} : Vector3{500, 0.01f, 2 * mid - 500});
    r.material = Material::Create(models::Shade(water, 0.95f));
    r.isStatic = true;
  }
  for (int side = 0; side < 4; ++side) Barrier(world, edge, side, 3.0f, 1.2f);
}

void Hills(World& world, Transform& edge, const LookSpec& look) {
  const Color bank = Color::Lerp(look.ground, Color::Hex(0x6b5a45), 0.45f);
  const Color slope = Color::Lerp(look.ground, Color::Hex(0x4a5a3a), 0.35f);
  const Color rock = Color::Lerp(look.ground, Color::Hex(0x8a8478), 0.6f);
  Segments(world, edge, "EdgeHills", [&](MeshKit& k, const Run& run) {
    const Vector3 line = run.line(), out = run.out, across = run.across;
    const float from = run.from, to = run.to;
    // The earth bank the rider meets.
    const Vector3 foot = line - out * 1.5f, top = line + out * 1.0f;
    k.Quad(foot + across * from, foot + across * to, top + across * to + Vector3{0, 3.2f, 0},
           top + across * from + Vector3{0, 3.2f, 0}, -out + Vector3{0, 1, 0}, bank);
    // A ridge of peaks behind it; heights come from the position so neighbours join up.
    const int steps = 4;
    auto peak = [&](float a) {
      const float h = 28.0f + 18.0f * std::sin(a * 0.031f + out.x * 1.3f + out.z * 2.1f) + 12.0f * std::sin(a * 0.083f);
      return h;
    };
    for (int i = 0; i < steps; ++i) {
      const float a0 = from + (to - from) * static_cast<float>(i) / steps;
      const float a1 = from + (to - from) * static_cast<float>(i + 1) / steps;
      const float h0 = peak(a0), h1 = peak(a1);
      const Vector3 b0 = top + across * a0 + Vector3{0, 3.2f, 0}, b1 = top + across * a1 + Vector3{0, 3.2f, 0};
      const Vector3 r0 = line + out * 45.0f + across * a0 + Vector3{0, h0, 0};
      const Vector3 r1 = line + out * 45.0f + across * a1 + Vector3{0, h1, 0};
      const Vector3 t0 = line + out * 95.0f + across * a0 + Vector3{0, h0 * 0.5f, 0};
      const Vector3 t1 = line + out * 95.0f + across * a1 + Vector3{0, h1 * 0.5f, 0};
      const Color face = i % 2 ? slope : models::Shade(slope, 0.92f);
      k.Quad(b0, b1, r1, r0, -out + Vector3{0, 0.8f, 0}, face);
      k.Quad(r0, r1, t1, t0, Vector3{0, 1, 0}, h0 + h1 > 80 ? rock : models::Shade(slope, 0.8f));
    }
  });
  for (int side = 0; side < 4; ++side) Barrier(world, edge, side, 3.2f, 1.2f);
}

}  // namespace

void BuildEdge(World& world, Transform& parent, const std::string& kind, const LookSpec& look) {
  GameObject& edge = world.CreateGameObject("EdgeWalls", &parent);
  if (kind == "fence")
    Fence(world, edge.transform());
  else if (kind == "water")
    Water(world, edge.transform(), look);
  else if (kind == "hills")
    Hills(world, edge.transform(), look);
  else
    Wall(world, edge.transform());
}

}  // namespace kestrel
