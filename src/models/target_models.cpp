#include "models/target_models.h"

#include <array>

#include "models/model_parts.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel::models {

namespace {

void Wheels(GameObject& go, float halfTrack, float front, float back, float radius, uint32_t rgb) {
  const std::array<Vector3, 4> at{Vector3{-halfTrack, radius, front}, Vector3{halfTrack, radius, front},
                                  Vector3{-halfTrack, radius, back}, Vector3{halfTrack, radius, back}};
  for (const Vector3& p : at) Part(go, "Wheel", Mesh::Cylinder(radius, 0.35f, 12), rgb, p, {0, 0, 90});
}

}  // namespace

void CarLook(GameObject& go, bool police, int variant) {
  static constexpr uint32_t kTraffic[] = {0xc0392b, 0xe6b422, 0x2e8b57, 0x6c5ce7};
  const uint32_t body = police ? 0xf2f2f2 : kTraffic[variant % 4];
  Part(go, "Body", Mesh::Box({2.0f, 0.8f, 4.4f}), body, {0, 0.75f, 0});
  Part(go, "Cabin", Mesh::Box({1.8f, 0.6f, 2.2f}), police ? 0x1f3a93 : 0x34495e, {0, 1.45f, -0.2f});
  Wheels(go, 0.95f, 1.4f, -1.4f, 0.38f, 0x1b1b1b);
  if (police) {
    auto& red = Part(go, "LightRed", Mesh::Box({0.5f, 0.15f, 0.3f}), 0xff2020, {-0.3f, 1.85f, -0.2f});
    red.GetComponent<MeshRenderer>()->material->emissionColor = Color::Hex(0xff2020);
    auto& blue = Part(go, "LightBlue", Mesh::Box({0.5f, 0.15f, 0.3f}), 0x2060ff, {0.3f, 1.85f, -0.2f});
    blue.GetComponent<MeshRenderer>()->material->emissionColor = Color::Hex(0x2060ff);
  }
}

void HelicopterLook(GameObject& go) {
  Part(go, "Cabin", Mesh::Sphere(1.4f, 12, 8), 0x2c3e50, {0, 0, 0});
  Part(go, "Tail", Mesh::Box({0.4f, 0.4f, 4.0f}), 0x2c3e50, {0, 0.2f, -2.8f});
  Part(go, "Rotor", Mesh::Box({7.0f, 0.08f, 0.3f}), 0x111111, {0, 1.5f, 0});
  Part(go, "Skid", Mesh::Box({0.15f, 0.15f, 2.6f}), 0x111111, {-0.8f, -1.4f, 0});
  Part(go, "Skid", Mesh::Box({0.15f, 0.15f, 2.6f}), 0x111111, {0.8f, -1.4f, 0});
}

void SoldierLook(GameObject& go) {
  Part(go, "Legs", Mesh::Box({0.45f, 0.8f, 0.3f}), 0x3d4a2a, {0, 0.4f, 0});
  Part(go, "Torso", Mesh::Box({0.6f, 0.7f, 0.35f}), 0x556b2f, {0, 1.15f, 0});
  Part(go, "Head", Mesh::Sphere(0.18f, 10, 6), 0xd2a679, {0, 1.68f, 0});
  Part(go, "Rifle", Mesh::Box({0.08f, 0.08f, 0.8f}), 0x111111, {0.3f, 1.2f, 0.3f});
}

}  // namespace kestrel::models
