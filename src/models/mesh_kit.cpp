#include "models/mesh_kit.h"

#include "platform/render/static_batches.h"

namespace kestrel::models {

MeshKit::MeshKit() : mesh_(std::make_shared<Mesh>()) {}

void MeshKit::Add(const Mesh& part, Vector3 at, Vector3 euler, Vector3 scale, uint32_t rgb, Color glow) {
  AppendTransformed(*mesh_, part, Matrix4x4::TRS(at, Quaternion::Euler(euler), scale), Color::Hex(rgb), glow);
}

MeshKit& MeshKit::Box(Vector3 at, Vector3 size, uint32_t rgb, Vector3 euler, Color glow) {
  Add(*Mesh::Box(size), at, euler, {1, 1, 1}, rgb, glow);
  return *this;
}

MeshKit& MeshKit::Cylinder(Vector3 at, float radius, float height, int segments, uint32_t rgb, Vector3 euler) {
  Add(*Mesh::Cylinder(radius, height, segments), at, euler, {1, 1, 1}, rgb, Color::black());
  return *this;
}

MeshKit& MeshKit::Ball(Vector3 at, float radius, uint32_t rgb, Vector3 scale, int segments, int rings) {
  Add(*Mesh::Sphere(radius, segments, rings), at, {}, scale, rgb, Color::black());
  return *this;
}

MeshKit& MeshKit::Flat(float x0, float z0, float x1, float z1, float y, uint32_t rgb) {
  Mesh& m = *mesh_;
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  const Color c = Color::Hex(rgb);
  // Wound so the face points up.
  m.vertices.insert(m.vertices.end(), {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}});
  for (int i = 0; i < 4; ++i) {
    m.normals.push_back(Vector3::up());
    m.uv.push_back({});
    m.colors.push_back(c);
    m.emissions.push_back(Color::black());
  }
  const bool flipped = (x1 < x0) != (z1 < z0);
  if (flipped)
    m.triangles.insert(m.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  else
    m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  return *this;
}

std::shared_ptr<Mesh> MeshKit::Take() {
  std::shared_ptr<Mesh> done = std::move(mesh_);
  done->MarkChanged();
  mesh_ = std::make_shared<Mesh>();
  return done;
}

}  // namespace kestrel::models
