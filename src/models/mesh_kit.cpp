#include "models/mesh_kit.h"

#include <algorithm>

#include "platform/render/static_batches.h"

namespace kestrel::models {

MeshKit::MeshKit() : mesh_(std::make_shared<Mesh>()) {}

void MeshKit::Add(const Mesh& part, Vector3 at, Vector3 euler, Vector3 scale, uint32_t rgb, Color glow) {
  Mesh& m = *mesh_;
  const size_t first = m.triangles.size();
  AppendTransformed(m, part, Matrix4x4::TRS(at, Quaternion::Euler(euler), scale), Color::Hex(rgb), glow);
  // A sphere's pole rings are triangles of no area: the renderer would still pay to set them up.
  size_t kept = first;
  for (size_t t = first; t + 2 < m.triangles.size(); t += 3) {
    const Vector3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], c = m.vertices[m.triangles[t + 2]];
    if (Vector3::Cross(b - a, c - a).sqrMagnitude() < 1e-12f) continue;
    for (size_t i = 0; i < 3; ++i) m.triangles[kept + i] = m.triangles[t + i];
    kept += 3;
  }
  m.triangles.resize(kept);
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

void MeshKit::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal, uint32_t rgb, Color glow) {
  Mesh& m = *mesh_;
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a, b, c, d});
  for (int i = 0; i < 4; ++i) {
    m.normals.push_back(normal);
    m.uv.push_back({});
    m.colors.push_back(Color::Hex(rgb));
    m.emissions.push_back(glow);
  }
  m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshKit& MeshKit::Flat(float x0, float z0, float x1, float z1, float y, uint32_t rgb) {
  // Corners ordered so the face points up whichever corner the caller gave first.
  const float lx = std::min(x0, x1), hx = std::max(x0, x1), lz = std::min(z0, z1), hz = std::max(z0, z1);
  Quad({lx, y, lz}, {lx, y, hz}, {hx, y, hz}, {hx, y, lz}, Vector3::up(), rgb, Color::black());
  return *this;
}

MeshKit& MeshKit::Panel(Vector3 at, float width, float height, uint32_t rgb, Vector3 euler, Color glow) {
  const Quaternion q = Quaternion::Euler(euler);
  const float hw = width / 2, hh = height / 2;
  auto p = [&](float x, float y) { return at + q * Vector3{x, y, 0}; };
  // Seen from +Z, so wound clockwise as seen from there.
  Quad(p(hw, -hh), p(hw, hh), p(-hw, hh), p(-hw, -hh), q * Vector3::forward(), rgb, glow);
  return *this;
}

std::shared_ptr<Mesh> MeshKit::Take() {
  std::shared_ptr<Mesh> done = std::move(mesh_);
  done->MarkChanged();
  mesh_ = std::make_shared<Mesh>();
  return done;
}

}  // namespace kestrel::models
