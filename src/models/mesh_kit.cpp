#include "models/mesh_kit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrel::models {

Vector3 SideNormal(Side s) {
  switch (s) {
    case Side::PosX: return {1, 0, 0};
    case Side::NegX: return {-1, 0, 0};
    case Side::PosZ: return {0, 0, 1};
    case Side::NegZ: break;
  }
  return {0, 0, -1};
}

Vector3 SideAcross(Side s) {
  // Cross(up, across) = normal, so quads built from it face outwards.
  switch (s) {
    case Side::PosX: return {0, 0, 1};
    case Side::NegX: return {0, 0, -1};
    case Side::PosZ: return {-1, 0, 0};
    case Side::NegZ: break;
  }
  return {1, 0, 0};
}

float HalfDepth(Side s, Vector3 size) { return (s == Side::PosX || s == Side::NegX ? size.x : size.z) * 0.5f; }
float HalfWidth(Side s, Vector3 size) { return (s == Side::PosX || s == Side::NegX ? size.z : size.x) * 0.5f; }

MeshKit::MeshKit() : mesh_(std::make_shared<Mesh>()) {}

void MeshKit::Push(Vector3 p, Vector3 n, Color c, Color glow) {
  const bool lit = glow.r > 0 || glow.g > 0 || glow.b > 0;
  if (lit && !glows_) {
    glows_ = true;
    mesh_->emissions.assign(mesh_->vertices.size(), Color::black());
  }
  mesh_->vertices.push_back(p);
  mesh_->normals.push_back(n);
  mesh_->colors.push_back(c);
  if (glows_) mesh_->emissions.push_back(glow);
}

void MeshKit::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward, Color col, Color glow) {
  Vector3 n = Vector3::Cross(b - a, c - a);
  if (Vector3::Dot(n, outward) < 0) {
    std::swap(b, d);
    n = -n;
  }
  n = n.normalized();
  const auto base = static_cast<uint32_t>(mesh_->vertices.size());
  for (Vector3 p : {a, b, c, d}) Push(p, n, col, glow);
  mesh_->triangles.insert(mesh_->triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshKit::Triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward, Color col) {
  Vector3 n = Vector3::Cross(b - a, c - a);
  if (Vector3::Dot(n, outward) < 0) {
    std::swap(b, c);
    n = -n;
  }
  n = n.normalized();
  const auto base = static_cast<uint32_t>(mesh_->vertices.size());
  for (Vector3 p : {a, b, c}) Push(p, n, col, Color::black());
  mesh_->triangles.insert(mesh_->triangles.end(), {base, base + 1, base + 2});
}

void MeshKit::Panel(Vector3 centre, float width, float height, Side side, Color c, Color glow) {
  const Vector3 u = SideAcross(side) * (width * 0.5f);
  const Vector3 v{0, height * 0.5f, 0};
  Quad(centre - u - v, centre - u + v, centre + u + v, centre + u - v, SideNormal(side), c, glow);
}

void MeshKit::Flat(Vector3 centre, float sizeX, float sizeZ, Color c) {
  const Vector3 u{sizeX * 0.5f, 0, 0}, v{0, 0, sizeZ * 0.5f};
  Quad(centre - u - v, centre - u + v, centre + u + v, centre + u - v, Vector3::up(), c);
}

void MeshKit::Box(Vector3 base, Vector3 size, Color c, Color glow) {
  const Vector3 mid = base + Vector3{0, size.y * 0.5f, 0};
  for (Side s : kSides) Panel(mid + SideNormal(s) * HalfDepth(s, size), HalfWidth(s, size) * 2, size.y, s, c, glow);
  const Vector3 top = base + Vector3{0, size.y, 0};
  const Vector3 u{size.x * 0.5f, 0, 0}, v{0, 0, size.z * 0.5f};
  Quad(top - u - v, top - u + v, top + u + v, top + u - v, Vector3::up(), c, glow);
}

void MeshKit::Gable(Vector3 base, Vector3 size, bool ridgeAlongX, Color roof, Color ends) {
  const float hx = size.x * 0.5f, hz = size.z * 0.5f, h = size.y;
  if (ridgeAlongX) {
    const Vector3 r0 = base + Vector3{-hx, h, 0}, r1 = base + Vector3{hx, h, 0};
    for (float s : {-1.0f, 1.0f}) {
      const Vector3 e0 = base + Vector3{-hx, 0, s * hz}, e1 = base + Vector3{hx, 0, s * hz};
      Quad(e0, r0, r1, e1, {0, hz, s * h}, roof);
      Triangle(base + Vector3{s * hx, 0, -hz}, base + Vector3{s * hx, 0, hz}, s < 0 ? r0 : r1, {s, 0, 0}, ends);
    }
  } else {
    const Vector3 r0 = base + Vector3{0, h, -hz}, r1 = base + Vector3{0, h, hz};
    for (float s : {-1.0f, 1.0f}) {
      const Vector3 e0 = base + Vector3{s * hx, 0, -hz}, e1 = base + Vector3{s * hx, 0, hz};
      Quad(e0, r0, r1, e1, {s * h, hx, 0}, roof);
      Triangle(base + Vector3{-hx, 0, s * hz}, base + Vector3{hx, 0, s * hz}, s < 0 ? r0 : r1, {0, 0, s}, ends);
    }
  }
}

void MeshKit::Cylinder(Vector3 base, float radius, float height, int segments, Color c) {
  if (segments < 3) segments = 3;
  auto ring = [&](int i, float y) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
    return base + Vector3{std::cos(a) * radius, y, std::sin(a) * radius};
  };
  const Vector3 top = base + Vector3{0, height, 0};
  for (int i = 0; i < segments; ++i) {
    const Vector3 p0 = ring(i, 0), p1 = ring(i + 1, 0), q0 = ring(i, height), q1 = ring(i + 1, height);
    Quad(p0, q0, q1, p1, (p0 + p1) * 0.5f - base, c);
    Triangle(top, q0, q1, Vector3::up(), c);
  }
}

void MeshKit::Cone(Vector3 base, float radius, float height, int segments, Color c) {
  if (segments < 3) segments = 3;
  const Vector3 tip = base + Vector3{0, height, 0};
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vector3 p0 = base + Vector3{std::cos(a0) * radius, 0, std::sin(a0) * radius};
    const Vector3 p1 = base + Vector3{std::cos(a1) * radius, 0, std::sin(a1) * radius};
    Triangle(p0, tip, p1, (p0 + p1) * 0.5f - base + Vector3{0, radius * radius / std::max(height, 0.01f), 0}, c);
  }
}

void MeshKit::Vault(Vector3 base, float width, float length, float rise, int segments, Color c) {
  if (segments < 2) segments = 2;
  const float hz = length * 0.5f;
  auto arc = [&](int i) {
    const float a = Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
    return base + Vector3{std::cos(a) * width * 0.5f, std::sin(a) * rise, 0};
  };
  for (int i = 0; i < segments; ++i) {
    const Vector3 p0 = arc(i), p1 = arc(i + 1);
    const Vector3 dz{0, 0, hz};
    Quad(p0 - dz, p0 + dz, p1 + dz, p1 - dz, (p0 + p1) * 0.5f - base, c);
    for (float s : {-1.0f, 1.0f}) Triangle(base + dz * s, p0 + dz * s, p1 + dz * s, {0, 0, s}, c);
  }
}

std::shared_ptr<Mesh> MeshKit::Take() {
  std::shared_ptr<Mesh> out = std::move(mesh_);
  out->MarkChanged();
  mesh_ = std::make_shared<Mesh>();
  glows_ = false;
  return out;
}

}  // namespace kestrel::models
