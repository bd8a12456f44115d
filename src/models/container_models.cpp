#include "models/container_models.h"

#include <cmath>
#include <cstddef>
#include <iterator>

#include "models/mesh_kit.h"
#include "models/model_parts.h"

namespace kestrel::models {

namespace {

constexpr uint32_t kSteel = 0x3a3e44, kBolt = 0x8d949c;
constexpr uint32_t kPlanks[] = {0x7a5a3a, 0x6b4f33, 0x86643f};
constexpr uint32_t kTargetRed = 0xd63a2f, kTargetWhite = 0xf2efe6, kTargetRim = 0x1e2226;
// The lamp under the roof, a little ahead of the bike so the door it faces is lit.
constexpr Vector3 kLamp{0, 2.85f, 0.6f};
constexpr Color kLampLight{1.0f, 0.9f, 0.72f, 1};
constexpr float kLampRange = 5.5f;
constexpr Color kLampGlass{1.0f, 0.94f, 0.78f, 1};

// The inside of the shell, where the lamp reaches (container space).
Bounds Room() {
  const Vector3 half = kContainerInside * 0.5f;
  return {{-half.x, 0, -half.z}, {half.x, kContainerInside.y, half.z}};
}

// A corrugated face centred on `at`, looking along `out`: `ribs` trapezoid ribs `depth` proud
// of it, side by side along `across` over `width`, each running `length` along `along`, with
// flat strips between. Only the faces seen from the `out` side are built.
void Ribbed(MeshKit& k, Vector3 at, Vector3 out, Vector3 across, Vector3 along, float width, float length,
            int ribs, float depth, Color c) {
  const float pitch = width / static_cast<float>(ribs);
  const float l = length / 2;
  auto p = [&](float x, float y, float h) { return at + across * x + along * y + out * h; };
  auto strip = [&](float x0, float x1) {
    k.Quad(p(x0, -l, 0), p(x0, l, 0), p(x1, l, 0), p(x1, -l, 0), out, c);
  };
  const float w0 = -width / 2;
  strip(w0, w0 + pitch * 0.15f);
  for (int i = 0; i < ribs; ++i) {
    const float x = w0 + pitch * static_cast<float>(i);
    const float b0 = x + pitch * 0.15f, f0 = x + pitch * 0.3f, f1 = x + pitch * 0.7f, b1 = x + pitch * 0.85f;
    k.Quad(p(f0, -l, depth), p(f0, l, depth), p(f1, l, depth), p(f1, -l, depth), out, c);
    k.Quad(p(b0, -l, 0), p(b0, l, 0), p(f0, l, depth), p(f0, -l, depth), out - across, c);
    k.Quad(p(f1, -l, depth), p(f1, l, depth), p(b1, l, 0), p(b1, -l, 0), out + across, c);
    strip(b1, i + 1 < ribs ? b1 + pitch * 0.3f : w0 + width);
  }
}

void Walls(MeshKit& k, Color paint) {
  const Color inner = Shade(paint, 0.92f);
  const float hx = kContainerInside.x / 2, hz = kContainerInside.z / 2, h = kContainerInside.y;
  const float ox = hx + kContainerWall, oz = hz + kContainerWall, oh = h + kContainerWall;
  const Vector3 up = Vector3::up();
  for (float s : {-1.0f, 1.0f}) {
    Ribbed(k, {s * hx, h / 2, 0}, {-s, 0, 0}, {0, 0, 1}, up, 2 * hz, h, 12, 0.05f, inner);
    Ribbed(k, {s * ox, oh / 2, 0}, {s, 0, 0}, {0, 0, 1}, up, 2 * oz, oh, 11, 0.05f, paint);
  }
  Ribbed(k, {0, h / 2, -hz}, {0, 0, 1}, {1, 0, 0}, up, 2 * hx, h, 7, 0.05f, inner);
  Ribbed(k, {0, oh / 2, -oz}, {0, 0, -1}, {1, 0, 0}, up, 2 * ox, oh, 7, 0.05f, paint);
  // The ceiling's roof bows run across; the roof's top is seen only from far above.
  Ribbed(k, {0, h, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}, 2 * hz, 2 * hx, 8, 0.06f, inner);
  k.Quad({-ox, oh, -oz}, {-ox, oh, oz}, {ox, oh, oz}, {ox, oh, -oz}, up, Shade(paint, 0.85f));
}

// `rgb` with its channels times `f`: the darker frame and the paler inside of one paint.
uint32_t ShadeHex(uint32_t rgb, float f) {
  const Color c = Shade(Color::Hex(rgb), f);
  auto ch = [](float v) { return static_cast<uint32_t>(std::lround(v * 255)); };
  return ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
}

// Corner posts, the rails along the top and bottom edges and the drum housing the door rolls
// up into, in a darker shade of the paint.
void Frame(MeshKit& k, uint32_t paint) {
  const uint32_t dark = ShadeHex(paint, 0.62f);
  const float hx = kContainerInside.x / 2 + kContainerWall, hz = kContainerInside.z / 2 + kContainerWall;
  const float h = kContainerInside.y + kContainerWall;
  // Posts stand just clear of the opening, so the door slides between them.
  constexpr float kPost = 0.18f;
  const float px = kContainerInside.x / 2 + 0.01f + kPost / 2, pz = hz - kPost / 2;
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      k.Box({sx * px, (h + 0.08f) / 2, sz * pz}, {kPost, h + 0.08f, kPost}, dark);
  for (float sx : {-1.0f, 1.0f}) {
    k.Box({sx * (hx + 0.02f), h - 0.08f, 0}, {0.14f, 0.16f, 2 * pz}, dark);
    k.Box({sx * (hx + 0.02f), 0.08f, 0}, {0.14f, 0.16f, 2 * pz}, dark);
  }
  k.Box({0, h - 0.08f, -hz - 0.02f}, {2 * px, 0.16f, 0.14f}, dark);
  k.Box({0, 0.08f, -hz - 0.02f}, {2 * px, 0.16f, 0.14f}, dark);
  k.Box({0, kContainerInside.y + 0.21f, kContainerDoorAt.z + 0.03f}, {2 * px + kPost, 0.4f, 0.3f}, dark);
  // Inside, the top rails hide where the roof bows meet the ribbed walls.
  const float ix = kContainerInside.x / 2 - 0.04f, iz = kContainerInside.z / 2;
  for (float sx : {-1.0f, 1.0f})
    k.Box({sx * ix, kContainerInside.y - 0.08f, 0}, {0.08f, 0.16f, 2 * iz}, dark);
  k.Box({0, kContainerInside.y - 0.08f, -iz + 0.04f}, {2 * ix - 0.08f, 0.16f, 0.08f}, dark);
}

// Plywood planks with staggered joints, and a chequer plate over the sill where the bike rolls out.
void Floor(MeshKit& k) {
  constexpr int kPlankCount = 10, kLengths = 4;
  constexpr float y = 0.03f;  // clear of the road markings below
  const float hx = kContainerInside.x / 2, hz = kContainerInside.z / 2;
  constexpr float kPlate = 0.3f;
  const float w = kContainerInside.x / kPlankCount;
  const float run = (kContainerInside.z - kPlate) / kLengths;
  for (int i = 0; i < kPlankCount; ++i) {
    const float x0 = -hx + w * static_cast<float>(i);
    const float shift = i % 2 ? run * 0.5f : 0;
    float z0 = -hz;
    for (int j = 0; j <= kLengths; ++j) {
      const float z1 = std::fmin(-hz + shift + run * static_cast<float>(j + 1), hz - kPlate);
      if (z1 > z0) k.Flat(x0 + 0.008f, z0, x0 + w - 0.008f, z1 - 0.008f, y, kPlanks[(i * 7 + j * 3) % 3]);
      z0 = z1;
    }
  }
  k.Flat(-hx, -hz, hx, hz - kPlate, y - 0.005f, 0x2a2018);  // the dark seams between planks
  for (int i = 0; i < kPlankCount; ++i)
    for (int j = 0; j < 2; ++j) {
      const float x0 = -hx + w * static_cast<float>(i), z0 = hz - kPlate + kPlate / 2 * static_cast<float>(j);
      k.Flat(x0, z0, x0 + w, z0 + kPlate / 2, y, (i + j) % 2 ? 0x9aa1a8 : 0x7b828a);
    }
}

// A tube light under the roof on its backplate; the tube glows on every side, so it reads as
// lit from behind the bike as well as from below.
void Lamp(MeshKit& k) {
  k.Box(kLamp + Vector3{0, 0.1f, 0}, {1.0f, 0.04f, 0.2f}, kSteel);
  k.Box(kLamp + Vector3{0, 0.05f, 0}, {0.94f, 0.07f, 0.08f}, 0xfff1c9, {}, kLampGlass);
}

// Slats: the door is a roller door, horizontal ribs on both faces.
void DoorLeaf(MeshKit& k, uint32_t paint) {
  const float w = kContainerDoorSize.x - 0.04f, h = kContainerDoorSize.y - 0.04f;
  const Color c = Color::Hex(paint), inner = Shade(c, 0.92f);
  k.Box({}, {w, h, 0.06f}, ShadeHex(paint, 0.8f));
  Ribbed(k, {0, 0, -0.03f}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, h, w, 10, 0.02f, inner);
  Ribbed(k, {0, 0, 0.03f}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, h, w, 10, 0.02f, c);
  const float bottom = -kContainerDoorSize.y / 2;
  k.Box({0, bottom + 0.08f, 0}, {kContainerDoorSize.x, 0.16f, kContainerDoorSize.z}, kSteel);
  k.Box({0, -bottom - 0.04f, 0}, {kContainerDoorSize.x, 0.08f, kContainerDoorSize.z}, kSteel);
}

// The locking bar across the foot of the door on each face, its bolts into the posts and a
// lifting handle in the middle.
void LockingBars(MeshKit& k) {
  const float y = -kContainerDoorSize.y / 2 + 0.32f;
  const float reach = kContainerDoorSize.x / 2 - 0.02f;
  for (float face : {-1.0f, 1.0f}) {
    const float z = face * 0.09f;
    k.Cylinder({0, y, z}, 0.025f, 2 * reach, 6, kBolt, {0, 0, 90});
    for (float s : {-1.0f, 1.0f}) {
      k.Box({s * 0.9f, y, face * 0.065f}, {0.1f, 0.1f, 0.05f}, kSteel);               // the bar's keepers
      k.Box({s * (reach - 0.03f), y, face * 0.075f}, {0.08f, 0.14f, 0.08f}, kSteel);  // bolts into the posts
    }
    k.Box({0, y - 0.11f, z}, {0.3f, 0.04f, 0.04f}, kSteel);  // the handle's grip
    for (float s : {-1.0f, 1.0f}) k.Box({s * 0.13f, y - 0.055f, z}, {0.04f, 0.11f, 0.04f}, kSteel);
  }
}

}  // namespace

uint32_t ContainerPaint(int number) {
  static constexpr uint32_t kPaints[] = {0xa8432a, 0x2f5f8a, 0x3d7a4a, 0xc9772b,
                                         0x6d7780, 0x7a2e3a, 0x2c6e73};
  const int n = static_cast<int>(std::size(kPaints));
  return kPaints[((number - 1) % n + n) % n];
}

std::shared_ptr<Mesh> ContainerShellMesh(uint32_t paint) {
  MeshKit k;
  Walls(k, Color::Hex(paint));
  Frame(k, paint);
  Floor(k);
  Lamp(k);
  k.BakeLamp(kLamp, kLampLight, kLampRange, Room());
  return k.Take();
}

std::shared_ptr<Mesh> ContainerDoorMesh(uint32_t paint) {
  MeshKit k;
  DoorLeaf(k, paint);
  LockingBars(k);
  // Only its inner face is in the room; the lamp is placed in the door's own space.
  Bounds room = Room();
  room.max.z = kContainerDoorAt.z;
  room.min = room.min - kContainerDoorAt;
  room.max = room.max - kContainerDoorAt;
  k.BakeLamp(kLamp - kContainerDoorAt, kLampLight, kLampRange, room);
  return k.Take();
}

std::shared_ptr<Mesh> ContainerTargetMesh() {
  // Rings side by side on one plane (none overlaps another, so none flickers), a touch of
  // glow so it reads on the night levels too.
  constexpr int kSegments = 20;
  const Vector3 back{0, 180, 0};  // facing -Z, into the container
  const Color red = Color::Hex(kTargetRed), white = Color::Hex(kTargetWhite);
  MeshKit k;
  // A dark rim keeps it apart from a door of any paint, red ones too.
  k.Ring({}, 0.56f, 0.61f, kSegments, Color::Hex(kTargetRim), back);
  k.Ring({}, 0.46f, 0.56f, kSegments, white, back, white * 0.4f);
  k.Ring({}, 0.32f, 0.46f, kSegments, red, back, red * 0.35f);
  k.Ring({}, 0.17f, 0.32f, kSegments, white, back, white * 0.4f);
  k.Ring({}, 0, 0.17f, kSegments, red, back, red * 0.4f);
  // Ticks out past the rim, like a stencilled sight.
  for (int i = 0; i < 4; ++i) {
    const float a = Mathf::PI / 2 * static_cast<float>(i);
    k.Panel({std::cos(a) * 0.7f, std::sin(a) * 0.7f, 0}, i % 2 ? 0.05f : 0.14f, i % 2 ? 0.14f : 0.05f,
            kTargetWhite, back, white * 0.4f);
  }
  return k.Take();
}

}  // namespace kestrel::models
