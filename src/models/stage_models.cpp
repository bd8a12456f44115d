#include "models/stage_models.h"

#include <cmath>
#include <tuple>

#include "models/model_parts.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel::models {

namespace {

constexpr float kHalf = 9;     // the workshop's walls stand this far from the middle
constexpr float kHeight = 6;   // and rise this high
constexpr float kWall = 0.3f;  // thickness

GameObject& Fixed(GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh, uint32_t rgb, Vector3 at,
                  Vector3 euler = {}) {
  GameObject& go = Part(parent, name, std::move(mesh), rgb, at, euler);
  go.GetComponent<MeshRenderer>()->isStatic = true;
  return go;
}

GameObject& Box(GameObject& parent, const char* name, Vector3 size, uint32_t rgb, Vector3 at, Vector3 euler = {}) {
  return Fixed(parent, name, Mesh::Box(size), rgb, at, euler);
}

// Lamps and windows: their own light, not shaded.
GameObject& Glow(GameObject& parent, const char* name, Vector3 size, uint32_t rgb, Vector3 at) {
  GameObject& go = Box(parent, name, size, rgb, at);
  auto& mat = *go.GetComponent<MeshRenderer>()->material;
  mat.unlit = true;
  return go;
}

// A tyre lying flat (axis up) or standing (axis along x).
void Tyre(GameObject& parent, Vector3 at, bool standing, float radius = 0.34f) {
  const Vector3 euler = standing ? Vector3{0, 0, 90} : Vector3{};
  Fixed(parent, "Tyre", Mesh::Cylinder(radius, 0.24f, 14), 0x1d1e21, at, euler);
  Fixed(parent, "Hub", Mesh::Cylinder(radius * 0.5f, 0.26f, 10), 0x8d939c, at, euler);
}

// One wall's panels seen from the inside: a plain back, ribs every `step` metres, a darker
// skirt and a beam along the top. `along` is the wall's direction, `inward` points into the
// room.
void PanelledWall(GameObject& room, Vector3 centre, Vector3 along, Vector3 inward, float length) {
  const bool alongX = std::fabs(along.x) > 0.5f;
  auto size = [&](float l, float h, float d) { return alongX ? Vector3{l, h, d} : Vector3{d, h, l}; };
  Box(room, "Skirt", size(length, 1.1f, 0.08f), 0x313840, centre + inward * 0.18f + Vector3{0, 0.55f, 0});
  Box(room, "Stripe", size(length, 0.12f, 0.08f), 0xe0a526, centre + inward * 0.19f + Vector3{0, 1.16f, 0});
  Box(room, "Beam", size(length, 0.35f, 0.4f), 0x2a3038, centre + inward * 0.3f + Vector3{0, kHeight - 0.2f, 0});
  const int ribs = static_cast<int>(length / 1.8f);
  for (int i = 0; i <= ribs; ++i) {
    const float s = -length * 0.5f + length * static_cast<float>(i) / static_cast<float>(ribs);
    Box(room, "Rib", size(0.14f, kHeight - 1.1f, 0.16f), 0x56616e,
        centre + along * s + inward * 0.2f + Vector3{0, 1.1f + (kHeight - 1.1f) * 0.5f, 0});
  }
  // Last: the merged room draws in build order, so the wall's hidden pixels fail the depth
  // test instead of being shaded and then covered.
  Box(room, "Wall", size(length, kHeight, kWall), 0x46505c, centre + Vector3{0, kHeight * 0.5f, 0});
}

// The roller door in the middle of the +Z wall: slats, guide posts with warning stripes, a
// motor box.
void RollerDoor(GameObject& room) {
  const float z = kHalf - 0.25f, width = 5.2f, height = 4.2f;
  for (int i = 0; i < 15; ++i) {
    const float y = 0.14f + static_cast<float>(i) * 0.28f;
    Box(room, "DoorSlat", {width, 0.26f, 0.08f}, i % 2 ? 0x7f8a96 : 0x8f9aa6, {0, y, z});
  }
  Box(room, "DoorHandle", {0.6f, 0.06f, 0.08f}, 0x22262b, {0, 0.55f, z - 0.08f});
  for (float x : {-width * 0.5f - 0.15f, width * 0.5f + 0.15f}) {
    for (int i = 0; i < 8; ++i)
      Box(room, "DoorPost", {0.3f, 0.52f, 0.3f}, i % 2 ? 0x1c1d20 : 0xe0a526, {x, 0.26f + static_cast<float>(i) * 0.525f, z - 0.05f});
  }
  Box(room, "DoorBox", {width + 0.8f, 0.7f, 0.6f}, 0x2f353c, {0, height + 0.45f, z - 0.2f});
  Glow(room, "DoorLamp", {0.5f, 0.18f, 0.1f}, 0xff8c2a, {width * 0.5f + 0.9f, height - 0.3f, z - 0.1f});
}

// The -X wall: a pegboard of tools over a workbench with a red tool chest.
void ToolWall(GameObject& room) {
  const float x = -kHalf + 0.3f;
  Box(room, "Pegboard", {0.06f, 2.2f, 4.6f}, 0x9b7a55, {x, 2.6f, 0});
  Box(room, "PegFrame", {0.08f, 0.1f, 4.8f}, 0x2a2e33, {x + 0.02f, 3.72f, 0});
  Box(room, "PegFrame", {0.08f, 0.1f, 4.8f}, 0x2a2e33, {x + 0.02f, 1.48f, 0});
  // Spanners in a row, growing; hammers, a saw and coils of hose beside them.
  for (int i = 0; i < 7; ++i) {
    const float len = 0.3f + 0.06f * static_cast<float>(i);
    Box(room, "Spanner", {0.05f, len, 0.06f}, 0xb9c0c8, {x + 0.06f, 3.3f - len * 0.5f, -1.9f + 0.16f * static_cast<float>(i)});
  }
  for (int i = 0; i < 3; ++i) {
    const float z = -0.5f + 0.35f * static_cast<float>(i);
    Box(room, "HammerHandle", {0.05f, 0.5f, 0.06f}, 0x8a5a2b, {x + 0.06f, 2.75f, z});
    Box(room, "HammerHead", {0.08f, 0.1f, 0.22f}, 0x3b3f45, {x + 0.08f, 3.0f, z});
  }
  Box(room, "Saw", {0.04f, 0.3f, 0.9f}, 0xc9ced4, {x + 0.06f, 2.3f, 1.2f});
  Box(room, "SawHandle", {0.06f, 0.26f, 0.2f}, 0xc0392b, {x + 0.07f, 2.3f, 0.68f});
  Fixed(room, "Hose", Mesh::Cylinder(0.32f, 0.1f, 14), 0x2e8b57, {x + 0.1f, 3.0f, 1.5f}, {0, 0, 90});
  Fixed(room, "HoseHole", Mesh::Cylinder(0.18f, 0.12f, 10), 0x9b7a55, {x + 0.1f, 3.0f, 1.5f}, {0, 0, 90});
  for (int i = 0; i < 5; ++i)
    Box(room, "Screwdriver", {0.04f, 0.28f, 0.04f}, i % 2 ? 0xe0a526 : 0xc0392b, {x + 0.06f, 2.05f, -1.8f + 0.12f * static_cast<float>(i)});
  // The bench and the chest.
  Box(room, "BenchTop", {0.9f, 0.1f, 4.4f}, 0x8a6a44, {x + 0.5f, 1.0f, 0});
  for (float z : {-2.0f, 2.0f}) Box(room, "BenchLeg", {0.8f, 0.95f, 0.08f}, 0x2a2e33, {x + 0.5f, 0.48f, z});
  Box(room, "Vice", {0.3f, 0.2f, 0.25f}, 0x2c5d8f, {x + 0.6f, 1.15f, -1.4f});
  Box(room, "Toolbox", {0.35f, 0.25f, 0.6f}, 0xc0392b, {x + 0.5f, 1.18f, 0.9f});
  Box(room, "Chest", {0.8f, 1.1f, 1.0f}, 0xb8322a, {x + 0.45f, 0.55f, -3.2f});
  for (int i = 0; i < 4; ++i)
    Box(room, "Drawer", {0.04f, 0.04f, 0.5f}, 0xd7dbe0, {x + 0.86f, 0.3f + 0.22f * static_cast<float>(i), -3.2f});
  Glow(room, "BenchLamp", {0.25f, 0.06f, 3.6f}, 0xfff3d6, {x + 0.55f, 3.95f, 0});
}

// The +X wall: orange steel shelving of tyres, boxes and cans.
void Shelves(GameObject& room) {
  const float x = kHalf - 0.75f;
  for (float z : {-3.0f, -0.5f, 2.0f})
    for (float dx : {-0.4f, 0.4f}) Box(room, "Upright", {0.08f, 3.4f, 0.08f}, 0xd9822b, {x + dx, 1.7f, z});
  for (float y : {0.25f, 1.35f, 2.45f, 3.35f}) Box(room, "Shelf", {0.9f, 0.06f, 5.2f}, 0x7a8088, {x, y, -0.5f});
  for (int i = 0; i < 6; ++i) Tyre(room, {x, 0.62f, -2.7f + 0.45f * static_cast<float>(i)}, true);
  const uint32_t cardboard[] = {0xb08a5a, 0x9c7a4e, 0xc29a66};
  for (int i = 0; i < 6; ++i) {
    const float h = 0.35f + 0.08f * static_cast<float>(i % 3);
    Box(room, "Carton", {0.6f, h, 0.65f}, cardboard[i % 3], {x, 1.38f + h * 0.5f, -2.8f + 0.78f * static_cast<float>(i)});
  }
  for (int i = 0; i < 8; ++i)
    Fixed(room, "Can", Mesh::Cylinder(0.1f, 0.28f, 8), i % 3 ? 0x2c5d8f : 0xe0a526,
          {x, 2.62f, -2.9f + 0.32f * static_cast<float>(i)});
  for (int i = 0; i < 3; ++i) Tyre(room, {x, 2.6f + 0.0f, 0.4f + 0.75f * static_cast<float>(i)}, true, 0.3f);
  // A stack on the floor beside the shelves.
  for (int i = 0; i < 4; ++i) Tyre(room, {x - 0.3f, 0.13f + 0.25f * static_cast<float>(i), 3.6f}, false, 0.38f);
}

// The -Z wall: high windows onto a dusk sky, oil drums, a banner and a tyre stack.
void BackWall(GameObject& room) {
  const float z = -kHalf + 0.2f;
  for (float x : {-5.0f, -1.7f, 1.7f, 5.0f}) {
    Glow(room, "WindowSky", {2.6f, 0.9f, 0.04f}, 0x2f4f7a, {x, 4.85f, z});
    Glow(room, "WindowDusk", {2.6f, 0.5f, 0.04f}, 0xd88a4a, {x, 4.15f, z});
    Box(room, "Mullion", {0.08f, 1.5f, 0.1f}, 0x23272c, {x, 4.5f, z + 0.04f});
    Box(room, "WindowSill", {2.8f, 0.1f, 0.2f}, 0x23272c, {x, 3.85f, z + 0.06f});
  }
  const uint32_t drums[] = {0xb8322a, 0x2c5d8f, 0xb8322a, 0x3d7a3a};
  const Vector3 drumAt[] = {{-6.8f, 0.45f, z + 0.7f}, {-6.0f, 0.45f, z + 0.9f}, {-6.5f, 0.45f, z + 1.6f}, {6.6f, 0.45f, z + 0.7f}};
  for (int i = 0; i < 4; ++i) {
    Fixed(room, "Drum", Mesh::Cylinder(0.3f, 0.9f, 12), drums[i], drumAt[i]);
    Fixed(room, "DrumRing", Mesh::Cylinder(0.31f, 0.05f, 12), 0x1c1d20, drumAt[i] + Vector3{0, 0.2f, 0});
  }
  // A banner in the game's colours.
  Box(room, "Banner", {3.4f, 1.3f, 0.04f}, 0xe8532f, {0, 2.4f, z + 0.05f});
  Box(room, "BannerBand", {3.4f, 0.22f, 0.05f}, 0x1f2a38, {0, 2.4f, z + 0.06f});
  for (int i = 0; i < 3; ++i) Box(room, "BannerStar", {0.22f, 0.22f, 0.06f}, 0xf5d25a, {-0.6f + 0.6f * static_cast<float>(i), 2.85f, z + 0.07f}, {0, 0, 45});
  for (int i = 0; i < 5; ++i) Tyre(room, {4.0f, 0.13f + 0.25f * static_cast<float>(i), z + 0.8f}, false, 0.38f);
  Box(room, "Compressor", {0.9f, 0.7f, 0.5f}, 0xe0a526, {2.4f, 0.35f, z + 0.5f});
  Fixed(room, "CompressorTank", Mesh::Cylinder(0.22f, 0.8f, 10), 0xc9ced4, {2.4f, 0.85f, z + 0.5f}, {0, 0, 90});
}

void FloorAndCeiling(GameObject& room) {
  // The display bay: a lighter square inside a painted line.
  Box(room, "Bay", {7.0f, 0.02f, 7.0f}, 0x62686f, {0, 0.01f, 0});
  for (int side = 0; side < 4; ++side) {
    const float s = side < 2 ? 1.0f : -1.0f;
    const bool x = side % 2 == 0;
    Box(room, "BayLine", x ? Vector3{0.12f, 0.03f, 7.0f} : Vector3{7.0f, 0.03f, 0.12f}, 0xe0a526,
        x ? Vector3{3.5f * s, 0.015f, 0} : Vector3{0, 0.015f, 3.5f * s});
  }
  // A drain and oil stains break up the concrete.
  Box(room, "Drain", {1.2f, 0.025f, 0.3f}, 0x2b2e33, {-5.5f, 0.012f, 5.0f});
  Fixed(room, "Stain", Mesh::Cylinder(0.7f, 0.02f, 12), 0x43474d, {5.0f, 0.01f, -4.5f});
  Fixed(room, "Stain", Mesh::Cylinder(0.45f, 0.02f, 10), 0x45494f, {-4.2f, 0.01f, -5.6f});
  for (float x : {-4.5f, 0.0f, 4.5f}) Box(room, "Girder", {0.3f, 0.45f, 2 * kHalf}, 0x30363e, {x, kHeight - 0.22f, 0});
  for (float x : {-2.25f, 2.25f})
    for (float z : {-4.5f, 0.0f, 4.5f}) {
      Box(room, "LampHousing", {0.5f, 0.14f, 2.4f}, 0x1c1f24, {x, kHeight - 0.5f, z});
      Glow(room, "LampTube", {0.36f, 0.06f, 2.2f}, 0xfff6e2, {x, kHeight - 0.58f, z});
    }
  Fixed(room, "Floor", Mesh::Plane(2 * kHalf), 0x50555c, {0, 0, 0});
  Box(room, "Ceiling", {2 * kHalf, 0.2f, 2 * kHalf}, 0x24282e, {0, kHeight + 0.1f, 0});
}

}  // namespace

void GarageLook(GameObject& root) {
  // What stands in front first, the big surfaces behind it last (see PanelledWall).
  RollerDoor(root);
  ToolWall(root);
  Shelves(root);
  BackWall(root);
  PanelledWall(root, {0, 0, kHalf}, {1, 0, 0}, {0, 0, -1}, 2 * kHalf);
  PanelledWall(root, {0, 0, -kHalf}, {1, 0, 0}, {0, 0, 1}, 2 * kHalf);
  PanelledWall(root, {-kHalf, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2 * kHalf);
  PanelledWall(root, {kHalf, 0, 0}, {0, 0, 1}, {-1, 0, 0}, 2 * kHalf);
  FloorAndCeiling(root);
}

GameObject& TurntableBaseLook(GameObject& root, float radius, float height) {
  Fixed(root, "TurntablePlinth", Mesh::Cylinder(radius + 0.2f, height * 0.7f, 24), 0x2a2f36, {0, height * 0.35f, 0});
  GameObject& lights = root.world().CreateGameObject("DisplayLights", &root.transform());
  GameObject& rim = Fixed(lights, "TurntableGlow", Mesh::Cylinder(radius + 0.1f, height * 0.2f, 24), 0xff7a3c,
                          {0, height * 0.75f, 0});
  rim.GetComponent<MeshRenderer>()->material->unlit = true;
  // The bed the turning disc sits in: what shows on the pages with nothing on the turntable.
  Fixed(root, "TurntableBed", Mesh::Cylinder(radius - 0.02f, height * 0.2f, 24), 0x30363e, {0, height * 0.825f, 0});
  return lights;
}

void TurntableTopLook(GameObject& top, float radius) {
  Part(top, "Disc", Mesh::Cylinder(radius, 0.08f, 24), 0x3a424d, {0, -0.04f, 0});
  // Spokes of lighter grey show it turning.
  for (int i = 0; i < 4; ++i)
    Part(top, "Spoke", Mesh::Box({radius * 1.9f, 0.012f, 0.1f}), 0x5d6875, {0, 0.005f, 0}, {0, 45.0f * static_cast<float>(i), 0});
}

void ArmouryLook(GameObject& root) {
  const float back = 3.0f, side = 4.0f, height = 3.6f;
  Fixed(root, "Floor", Mesh::Plane(10), 0x2b2f33, {0, 0, 0});
  Box(root, "BackWall", {2 * side, height, 0.2f}, 0x33403a, {0, height * 0.5f, back});
  for (float x : {-side, side}) Box(root, "SideWall", {0.2f, height, 6.0f}, 0x2c3733, {x, height * 0.5f, 0});
  Box(root, "Ceiling", {2 * side, 0.2f, 6.0f}, 0x1d2224, {0, height, 0});
  // Slats across the back wall hold the racks.
  for (int i = 0; i < 9; ++i)
    Box(root, "Slat", {2 * side, 0.05f, 0.06f}, 0x3f4f47, {0, 0.5f + 0.32f * static_cast<float>(i), back - 0.12f});
  // Empty rifle racks either side: pegs in pairs.
  for (float x : {-2.6f, 2.6f})
    for (int i = 0; i < 4; ++i) {
      const float y = 1.0f + 0.45f * static_cast<float>(i);
      for (float dx : {-0.45f, 0.45f}) Box(root, "RackPeg", {0.06f, 0.06f, 0.2f}, 0xa0a6ad, {x + dx, y, back - 0.2f});
      Box(root, "RackShape", {1.1f, 0.08f, 0.04f}, 0x161a1c, {x, y + 0.06f, back - 0.25f});
    }
  // A paper target on the wall low enough to sit right behind the gun as the gun camera
  // looks down at it: the gun reads against it, and it never shows behind the page's title.
  const Vector3 sheet{0, 1.0f, back - 0.15f};
  Box(root, "TargetSheet", {0.6f, 0.78f, 0.02f}, 0xe9e2cf, sheet);
  for (auto [r, c, dz] : {std::tuple{0.22f, 0xc0392bu, 0.02f}, std::tuple{0.15f, 0xe9e2cfu, 0.03f}, std::tuple{0.07f, 0xc0392bu, 0.04f}})
    Fixed(root, "TargetRing", Mesh::Cylinder(r, 0.02f, 20), c, sheet + Vector3{0, 0.04f, -dz}, {90, 0, 0});
  // Ammunition on shelves low on both sides.
  for (float x : {-2.6f, 2.6f}) {
    Box(root, "AmmoShelf", {1.6f, 0.06f, 0.5f}, 0x5b4a38, {x, 0.55f, back - 0.35f});
    for (int i = 0; i < 3; ++i)
      Box(root, "AmmoBox", {0.4f, 0.26f, 0.3f}, i == 1 ? 0x6b7a3a : 0x4c5a2a, {x - 0.5f + 0.5f * static_cast<float>(i), 0.72f, back - 0.35f});
  }
  Glow(root, "NeonStrip", {2 * side - 0.4f, 0.06f, 0.06f}, 0xff7a3c, {0, height - 0.35f, back - 0.15f});
  Glow(root, "NeonStripLow", {2 * side - 0.4f, 0.04f, 0.04f}, 0x3cc8ff, {0, 0.3f, back - 0.15f});
}

void GunPlinthLook(GameObject& root, float height, float post) {
  Box(root, "Plinth", {0.5f, height - 0.06f, 0.5f}, 0x23282c, {0, (height - 0.06f) * 0.5f, 0});
  Box(root, "PlinthTop", {0.58f, 0.06f, 0.58f}, 0x3a3f46, {0, height - 0.03f, 0});
  GameObject& trim = Box(root, "PlinthTrim", {0.52f, 0.03f, 0.52f}, 0xff7a3c, {0, height - 0.12f, 0});
  trim.GetComponent<MeshRenderer>()->material->unlit = true;
  Fixed(root, "Post", Mesh::Cylinder(0.025f, post, 8), 0x9aa0a8, {0, height + post * 0.5f, 0});
}

Bounds BoundsInParent(const GameObject& root) {
  const Transform* parent = root.transform().parent();
  const Matrix4x4 toParent = parent ? parent->localToWorldMatrix().inverse() : Matrix4x4::identity();
  Bounds b;
  bool any = false;
  ForEachMeshCorner(root, [&](Vector3 world) {
    const Vector3 p = toParent.MultiplyPoint3x4(world);
    b.min = any ? Vector3::Min(b.min, p) : p;
    b.max = any ? Vector3::Max(b.max, p) : p;
    any = true;
  });
  return b;
}

namespace {

void LowestHits(const GameObject& go, const Matrix4x4& toParent, float x, float z, std::optional<float>& lowest) {
  if (!go.activeSelf()) return;
  const Transform& t = go.transform();
  if (const auto* r = go.GetComponent<MeshRenderer>(); r && r->enabled() && r->mesh) {
    const Mesh& mesh = *r->mesh;
    const Matrix4x4 m = toParent * t.localToWorldMatrix();
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
      const Vector3 a = m.MultiplyPoint3x4(mesh.vertices[mesh.triangles[i]]);
      const Vector3 b = m.MultiplyPoint3x4(mesh.vertices[mesh.triangles[i + 1]]);
      const Vector3 c = m.MultiplyPoint3x4(mesh.vertices[mesh.triangles[i + 2]]);
      // Barycentric weights of (x, z) in the triangle's shadow on the ground plane.
      const float det = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
      if (std::abs(det) < 1e-9f) continue;  // edge-on to the line
      const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / det;
      const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / det;
      if (u < 0 || v < 0 || u + v > 1) continue;
      const float y = u * a.y + v * b.y + (1 - u - v) * c.y;
      if (!lowest || y < *lowest) lowest = y;
    }
  }
  for (int i = 0; i < t.childCount(); ++i) LowestHits(t.GetChild(i)->gameObject(), toParent, x, z, lowest);
}

}  // namespace

std::optional<float> LowestSurfaceOnLine(const GameObject& root, float x, float z) {
  const Transform* parent = root.transform().parent();
  const Matrix4x4 toParent = parent ? parent->localToWorldMatrix().inverse() : Matrix4x4::identity();
  std::optional<float> lowest;
  LowestHits(root, toParent, x, z, lowest);
  return lowest;
}

void MakeStatic(GameObject& root) {
  if (auto* r = root.GetComponent<MeshRenderer>()) r->isStatic = true;
  Transform& t = root.transform();
  for (int i = 0; i < t.childCount(); ++i) MakeStatic(t.GetChild(i)->gameObject());
}

}  // namespace kestrel::models
