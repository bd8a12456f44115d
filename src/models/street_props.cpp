#include "models/street_props.h"

#include "models/mesh_kit.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel::models {

namespace {

constexpr uint32_t kMetal = 0x4a4f57, kDarkMetal = 0x2d3036, kTyre = 0x17181a, kGlass = 0x26323f;
// A warm lamp glow that reads as lit even in daylight, without real lights (they cost per pixel).
constexpr Color kLampGlow{0.95f, 0.85f, 0.55f, 1};

// Props are low-poly and cheap: a city holds hundreds of them and every triangle costs the
// software renderer on the main thread. Square posts, six-sided round parts, and one panel
// where only one face of a box would ever be seen.

void LampPost(MeshKit& k) {
  k.Box({0, 3.1f, 0}, {0.16f, 6.2f, 0.16f}, kMetal);
  k.Box({0, 6.1f, 0.75f}, {0.1f, 0.1f, 1.6f}, kMetal);
  k.Box({0, 6.02f, 1.45f}, {0.4f, 0.14f, 0.7f}, kDarkMetal);
  k.Panel({0, 5.945f, 1.45f}, 0.3f, 0.55f, 0xfff3c4, {90, 0, 0}, kLampGlow);  // the glass, facing down
}

void Tree(MeshKit& k, int variant) {
  static constexpr uint32_t kLeaves[] = {0x3f7d3a, 0x4c8c3c, 0x2f6b45};
  const uint32_t leaves = kLeaves[variant % 3];
  k.Flat(-0.65f, -0.65f, 0.65f, 0.65f, 0.01f, 0x4b3a2a);  // the soil of its pit in the pavement
  // Crowns start well above the chase camera's height, so riding along the pavement under a
  // tree never puts the view inside its leaves.
  switch (variant % 3) {
    case 0:  // a round crown
      k.Box({0, 1.8f, 0}, {0.28f, 3.6f, 0.28f}, 0x6b4a2b, {0, 45, 0});
      k.Ball({0, 4.8f, 0}, 1.7f, leaves, {1, 0.9f, 1}, 6, 3);
      break;
    case 1:  // a tall, narrow one
      k.Box({0, 1.9f, 0}, {0.24f, 3.8f, 0.24f}, 0x6b4a2b, {0, 20, 0});
      k.Ball({0, 5.2f, 0}, 1.3f, leaves, {1, 1.3f, 1}, 6, 3);
      break;
    default:  // a conifer: two stacked, narrowing tiers
      k.Box({0, 1.6f, 0}, {0.24f, 3.2f, 0.24f}, 0x5a3d24);
      k.Box({0, 3.9f, 0}, {2.2f, 1.6f, 2.2f}, leaves, {0, 45, 0});
      k.Box({0, 5.3f, 0}, {1.3f, 1.5f, 1.3f}, leaves, {0, 20, 0});
      break;
  }
}

void Bench(MeshKit& k) {
  constexpr uint32_t kWood = 0x8a5a33;
  k.Box({0, 0.45f, 0}, {1.7f, 0.07f, 0.45f}, kWood);
  k.Box({0, 0.78f, -0.2f}, {1.7f, 0.3f, 0.06f}, kWood, {-10, 0, 0});
  for (float x : {-0.7f, 0.7f}) k.Box({x, 0.3f, -0.03f}, {0.08f, 0.6f, 0.45f}, kDarkMetal);
}

void Bin(MeshKit& k) {
  k.Cylinder({0, 0.45f, 0}, 0.3f, 0.9f, 6, 0x2e6b4f);
  k.Box({0, 0.93f, 0}, {0.6f, 0.07f, 0.6f}, kDarkMetal);
}

void Cone(MeshKit& k) {
  constexpr uint32_t kOrange = 0xf0641e;
  k.Box({0, 0.025f, 0}, {0.5f, 0.05f, 0.5f}, kOrange);
  k.Cylinder({0, 0.17f, 0}, 0.19f, 0.24f, 6, kOrange);
  k.Cylinder({0, 0.38f, 0}, 0.13f, 0.18f, 6, 0xf5f5f0);
  k.Cylinder({0, 0.56f, 0}, 0.08f, 0.18f, 6, kOrange);
}

void Barrier(MeshKit& k) {
  // A trestle barrier: two legs and a red and white striped board.
  for (float x : {-0.9f, 0.9f}) {
    k.Box({x, 0.5f, 0}, {0.08f, 1.0f, 0.08f}, 0xd8d8d0);
    k.Box({x, 0.03f, 0}, {0.12f, 0.06f, 0.6f}, kDarkMetal);
  }
  constexpr int kStripes = 5;
  for (int i = 0; i < kStripes; ++i) {
    const float x = -1.0f + 0.4f * (static_cast<float>(i) + 0.5f);
    k.Box({x, 0.85f, 0.05f}, {0.4f, 0.28f, 0.06f}, i % 2 == 0 ? 0xd63031 : 0xf5f6fa);
  }
  k.Box({0, 0.4f, 0.05f}, {1.9f, 0.1f, 0.05f}, 0xf5f6fa);
}

void Bollard(MeshKit& k) {
  k.Cylinder({0, 0.42f, 0}, 0.1f, 0.84f, 6, kDarkMetal);
  k.Cylinder({0, 0.72f, 0}, 0.105f, 0.1f, 6, 0xf5f6fa);
}

// Variant 0 shows red, 1 green (the cross street's lights).
void TrafficLight(MeshKit& k, int variant) {
  const bool red = variant % 2 == 0;
  k.Box({0, 1.8f, 0}, {0.16f, 3.6f, 0.16f}, kDarkMetal);
  k.Box({0, 3.8f, 0.1f}, {0.36f, 1.0f, 0.26f}, 0x22252a);
  k.Panel({0, 4.1f, 0.235f}, 0.2f, 0.2f, red ? 0xff3b30 : 0x4a1410, {}, red ? Color{0.9f, 0.1f, 0.05f, 1} : Color::black());
  k.Panel({0, 3.8f, 0.235f}, 0.2f, 0.2f, 0x5a4a10);
  k.Panel({0, 3.5f, 0.235f}, 0.2f, 0.2f, red ? 0x104a20 : 0x2ee86a, {}, red ? Color::black() : Color{0.1f, 0.8f, 0.3f, 1});
  k.Box({0, 4.34f, 0.2f}, {0.4f, 0.05f, 0.34f}, 0x22252a);  // sun visor
}

void ParkedCar(MeshKit& k, int variant) {
  static constexpr uint32_t kPaints[] = {0xc0392b, 0x2f6fb0, 0xe8e4da, 0x3d4a3f, 0xd4a017, 0x6c6f75};
  const uint32_t paint = kPaints[variant % 6];
  k.Box({0, 0.6f, 0}, {1.86f, 0.62f, 4.3f}, paint);
  k.Box({0, 1.17f, -0.25f}, {1.7f, 0.52f, 2.2f}, kGlass);
  k.Box({0, 1.46f, -0.25f}, {1.64f, 0.08f, 2.0f}, paint);
  for (float x : {-0.62f, 0.62f}) {
    k.Panel({x, 0.72f, 2.155f}, 0.36f, 0.14f, 0xfff6d8);
    k.Panel({x, 0.74f, -2.155f}, 0.34f, 0.12f, 0xb3141b, {0, 180, 0});
  }
  // Each axle's pair of wheels is one cylinder through the body: half the triangles of four
  // wheels, and the dark strip it leaves under the car reads as its shadow.
  for (float z : {-1.35f, 1.35f}) k.Cylinder({0, 0.34f, z}, 0.34f, 1.92f, 6, kTyre, {0, 0, 90});
}

}  // namespace

const char* StreetPropName(StreetProp kind) {
  switch (kind) {
    case StreetProp::LampPost: return "LampPost";
    case StreetProp::Tree: return "Tree";
    case StreetProp::Bench: return "Bench";
    case StreetProp::Bin: return "Bin";
    case StreetProp::Cone: return "Cone";
    case StreetProp::Barrier: return "Barrier";
    case StreetProp::Bollard: return "Bollard";
    case StreetProp::TrafficLight: return "TrafficLight";
    case StreetProp::ParkedCar: return "ParkedCar";
  }
  return "Prop";
}

int StreetPropVariants(StreetProp kind) {
  switch (kind) {
    case StreetProp::Tree: return 3;
    case StreetProp::ParkedCar: return 6;
    case StreetProp::TrafficLight: return 2;
    default: return 1;
  }
}

std::shared_ptr<Mesh> StreetPropMesh(StreetProp kind, int variant) {
  MeshKit k;
  const int v = variant < 0 ? -variant : variant;
  switch (kind) {
    case StreetProp::LampPost: LampPost(k); break;
    case StreetProp::Tree: Tree(k, v); break;
    case StreetProp::Bench: Bench(k); break;
    case StreetProp::Bin: Bin(k); break;
    case StreetProp::Cone: Cone(k); break;
    case StreetProp::Barrier: Barrier(k); break;
    case StreetProp::Bollard: Bollard(k); break;
    case StreetProp::TrafficLight: TrafficLight(k, v); break;
    case StreetProp::ParkedCar: ParkedCar(k, v); break;
  }
  return k.Take();
}

Vector3 StreetPropSize(StreetProp kind) {
  switch (kind) {
    case StreetProp::LampPost: return {0.2f, 6.2f, 0.2f};  // the post; the arm is out of reach
    case StreetProp::Tree: return {0.3f, 7.0f, 0.3f};  // the trunk; the crown is out of reach
    case StreetProp::Bench: return {1.7f, 0.95f, 0.5f};
    case StreetProp::Bin: return {0.66f, 0.96f, 0.66f};
    case StreetProp::Cone: return {0.5f, 0.65f, 0.5f};
    case StreetProp::Barrier: return {2.0f, 1.0f, 0.6f};
    case StreetProp::Bollard: return {0.21f, 0.84f, 0.21f};
    case StreetProp::TrafficLight: return {0.36f, 4.4f, 0.36f};
    case StreetProp::ParkedCar: return {1.9f, 1.5f, 4.34f};
  }
  return {1, 1, 1};
}

StreetProps::StreetProps(int layer) : paint_(Material::Create(Color::white())), layer_(layer) {}

GameObject& StreetProps::Add(GameObject& parent, StreetProp kind, Vector3 at, float yawDeg, int variant) {
  const int count = StreetPropVariants(kind);
  const int v = ((variant % count) + count) % count;
  std::shared_ptr<Mesh>& mesh = meshes_[{kind, v}];
  if (!mesh) mesh = StreetPropMesh(kind, v);
  GameObject& go = parent.world().CreateGameObject(StreetPropName(kind), &parent.transform());
  go.setLayer(layer_);
  go.transform().setLocalPosition(at);
  go.transform().setLocalEulerAngles({0, yawDeg, 0});
  auto& r = go.AddComponent<MeshRenderer>();
  r.mesh = mesh;
  r.material = paint_;
  r.isStatic = true;
  ++placed_;
  return go;
}

}  // namespace kestrel::models
