/*
 * Grows one mesh from simple shapes along two paths. Primitive meshes are placed by position, turn
 * and scale, appended by Add and stripped of triangles without area; hand-built faces go through
 * Quad or Triangle, which settle the winding and push fresh corners sharing one flat normal. Both
 * paths write to the same mesh, and the builders return the kit so calls can be chained. Order
 * matters only for lamp baking, which reaches just the vertices already present, and for Take,
 * which ends the mesh and starts an empty one.
 */
#include "models/mesh_kit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/static_batches.h"

namespace kestrel::models {

// NegZ leaves the switch and is answered by the last return, so every path yields a unit vector.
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

// For a size of (4, 3, 2), PosX gives a half depth of 2 and a half width of 1; PosZ gives 1 and 2.
float HalfDepth(Side s, Vector3 size) { return (s == Side::PosX || s == Side::NegX ? size.x : size.z) * 0.5f; }
float HalfWidth(Side s, Vector3 size) { return (s == Side::PosX || s == Side::NegX ? size.z : size.x) * 0.5f; }

// The other methods dereference mesh_ without a null test, so it is filled here and again in Take.
MeshKit::MeshKit() : mesh_(std::make_shared<Mesh>()) {}

// Remembers where the index list ended, appends the part, then compacts only the new triangles.
// Their vertices stay even when a triangle is dropped, so indices already written remain valid.
void MeshKit::Add(const Mesh& part, Vector3 at, Quaternion turn, Vector3 scale, Color tint, Color glow) {
  Mesh& m = *mesh_;
  const size_t first = m.triangles.size();
  AppendTransformed(m, part, Matrix4x4::TRS(at, turn, scale), tint, glow);
  // A sphere's pole rings are triangles of no area: the renderer would still pay to set them up.
  size_t kept = first;
  // kept never runs ahead of t, so surviving triples can be copied down in place before the tail
  // is cut off.
  for (size_t t = first; t + 2 < m.triangles.size(); t += 3) {
    const Vector3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], c = m.vertices[m.triangles[t + 2]];
    // The cross product's length is twice the area, so this drops triangles under about 5e-7
    // square units. It is measured after the transform, so a scale that flattens a part counts
    // too.
    if (Vector3::Cross(b - a, c - a).sqrMagnitude() < 1e-12f) continue;
    for (size_t i = 0; i < 3; ++i) m.triangles[kept + i] = m.triangles[t + i];
    kept += 3;
  }
  m.triangles.resize(kept);
}

// Every array grows with the vertices, so shapes from both halves of the kit mix in one mesh.
void MeshKit::Push(Vector3 p, Vector3 n, Color c, Color glow) {
  mesh_->vertices.push_back(p);
  mesh_->normals.push_back(n);
  mesh_->uv.push_back({});
  mesh_->colors.push_back(c);
  mesh_->emissions.push_back(glow);
}

MeshKit& MeshKit::Box(Vector3 at, Vector3 size, uint32_t rgb, Vector3 euler, Color glow) {
  return Box(at, size, Color::Hex(rgb), euler, glow);
}

MeshKit& MeshKit::Cylinder(Vector3 at, float radius, float height, int segments, uint32_t rgb, Vector3 euler) {
  return Cylinder(at, radius, height, segments, Color::Hex(rgb), euler);
}

MeshKit& MeshKit::Ball(Vector3 at, float radius, uint32_t rgb, Vector3 scale, int segments, int rings) {
  return Ball(at, radius, Color::Hex(rgb), scale, segments, rings);
}

MeshKit& MeshKit::Box(Vector3 at, Vector3 size, Color c, Vector3 euler, Color glow) {
  Add(*Mesh::Box(size), at, Quaternion::Euler(euler), {1, 1, 1}, c, glow);
  return *this;
}

MeshKit& MeshKit::Cylinder(Vector3 at, float radius, float height, int segments, Color c, Vector3 euler) {
  Add(*Mesh::Cylinder(radius, height, segments), at, Quaternion::Euler(euler), {1, 1, 1}, c, Color::black());
  return *this;
}

MeshKit& MeshKit::Ball(Vector3 at, float radius, Color c, Vector3 scale, int segments, int rings) {
  Add(*Mesh::Sphere(radius, segments, rings), at, Quaternion::identity(), scale, c, Color::black());
  return *this;
}

MeshKit& MeshKit::Tube(Vector3 from, Vector3 to, float radius, int segments, Color c, bool capped) {
  const Vector3 along = to - from;
  const float length = along.magnitude();
  // Ends that coincide give no direction and would make the division below blow up, so nothing is
  // added.
  if (length < 1e-5f) return *this;
  // Turning up onto the bar's axis lets both variants work from an upright cylinder: the spokes
  // lie in the XZ plane before the turn and square to the bar after it.
  const Quaternion turn = Quaternion::FromToRotation(Vector3::up(), along * (1.0f / length));
  if (capped) {
    Add(*Mesh::Cylinder(radius, length, segments), (from + to) * 0.5f, turn, {1, 1, 1}, c, Color::black());
    return *this;
  }
  segments = std::max(segments, 3);
  auto spoke = [&](int i) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
    return turn * Vector3{std::cos(a) * radius, 0, std::sin(a) * radius};
  };
  for (int i = 0; i < segments; ++i) {
    const Vector3 s0 = spoke(i), s1 = spoke(i + 1);
    Quad(from + s0, to + s0, to + s1, from + s1, s0 + s1, c);
  }
  return *this;
}

MeshKit& MeshKit::Merge(const Mesh& part, Vector3 at) {
  Add(part, at, Quaternion::identity(), {1, 1, 1}, Color::white(), Color::black());
  return *this;
}

MeshKit& MeshKit::Flat(float x0, float z0, float x1, float z1, float y, uint32_t rgb) {
  // The outward direction is fixed to up, so the two corners may be given in either order and the
  // face still looks up.
  return Quad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, Vector3::up(), Color::Hex(rgb));
}

MeshKit& MeshKit::Panel(Vector3 at, float width, float height, uint32_t rgb, Vector3 euler, Color glow) {
  const Quaternion q = Quaternion::Euler(euler);
  const float hw = width / 2, hh = height / 2;
  auto p = [&](float x, float y) { return at + q * Vector3{x, y, 0}; };
  return Quad(p(hw, -hh), p(hw, hh), p(-hw, hh), p(-hw, -hh), q * Vector3::forward(), Color::Hex(rgb), glow);
}

// Corners must run around the outline, not zigzag, because the face is split along a-c. The normal
// comes from a, b and c alone, so d should lie in their plane.
MeshKit& MeshKit::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward, Color col, Color glow) {
  Vector3 n = Vector3::Cross(b - a, c - a);
  if (Vector3::Dot(n, outward) < 0) {
    // Swapping b and d walks the same outline the other way, a-d-c-b, which reverses both
    // triangles while keeping the a-c diagonal.
    std::swap(b, d);
    n = -n;
  }
  n = n.normalized();
  // Taken before the pushes, so the indices point at this face's own corners. Nothing is shared
  // with neighbouring faces, which keeps edges hard.
  const auto base = static_cast<uint32_t>(mesh_->vertices.size());
  for (Vector3 p : {a, b, c, d}) Push(p, n, col, glow);
  mesh_->triangles.insert(mesh_->triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  return *this;
}

MeshKit& MeshKit::Triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward, Color col) {
  Vector3 n = Vector3::Cross(b - a, c - a);
  if (Vector3::Dot(n, outward) < 0) {
    std::swap(b, c);
    n = -n;
  }
  n = n.normalized();
  const auto base = static_cast<uint32_t>(mesh_->vertices.size());
  for (Vector3 p : {a, b, c}) Push(p, n, col, Color::black());
  mesh_->triangles.insert(mesh_->triangles.end(), {base, base + 1, base + 2});
  return *this;
}

MeshKit& MeshKit::Ring(Vector3 at, float inner, float outer, int segments, Color c, Vector3 euler, Color glow) {
  segments = std::max(segments, 3);
  const Quaternion q = Quaternion::Euler(euler);
  const Vector3 facing = q * Vector3::forward();
  auto rim = [&](int i, float radius) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
    return at + q * Vector3{std::cos(a) * radius, std::sin(a) * radius, 0};
  };
  for (int i = 0; i < segments; ++i) {
    if (inner <= 0) {
      Triangle(at, rim(i, outer), rim(i + 1, outer), facing, c);
      // Triangle takes no glow and writes black, so the three vertices it has just pushed are
      // overwritten here.
      for (size_t v = mesh_->emissions.size() - 3; v < mesh_->emissions.size(); ++v) mesh_->emissions[v] = glow;
    } else {
      Quad(rim(i, inner), rim(i, outer), rim(i + 1, outer), rim(i + 1, inner), facing, c, glow);
    }
  }
  return *this;
}

// Works per vertex and adds to the existing glow, so several lamps accumulate and shapes added
// afterwards stay unlit. For a vertex facing a lamp 2 away with range 4, fade is 0.5 and f is
// 0.25; a paint channel of 0.8 under light 1 gains 0.2.
MeshKit& MeshKit::BakeLamp(Vector3 lamp, Color light, float range, Bounds room) {
  Mesh& m = *mesh_;
  constexpr float kSlack = 0.01f;  // faces lying on the room's walls count as inside
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    const Vector3 p = m.vertices[i];
    if (p.x < room.min.x - kSlack || p.y < room.min.y - kSlack || p.z < room.min.z - kSlack ||
        p.x > room.max.x + kSlack || p.y > room.max.y + kSlack || p.z > room.max.z + kSlack)
      continue;
    const Vector3 to = lamp - p;
    const float d = to.magnitude();
    // Also guards the division by range below: a zero or negative range skips every vertex.
    if (d >= range) continue;
    // A vertex practically at the lamp has no usable direction, so it counts as fully facing
    // instead of dividing by almost zero.
    const float facing = d > 1e-4f ? std::max(0.0f, Vector3::Dot(m.normals[i], to / d)) : 1.0f;
    const float fade = 1 - d / range;
    const float f = facing * fade * fade;
    const Color paint = m.colors[i];
    Color& e = m.emissions[i];
    e.r += paint.r * light.r * f;
    e.g += paint.g * light.g * f;
    e.b += paint.b * light.b * f;
  }
  return *this;
}

MeshKit& MeshKit::Panel(Vector3 centre, float width, float height, Side side, Color c, Color glow) {
  const Vector3 u = SideAcross(side) * (width * 0.5f);
  const Vector3 v{0, height * 0.5f, 0};
  return Quad(centre - u - v, centre - u + v, centre + u + v, centre + u - v, SideNormal(side), c, glow);
}

MeshKit& MeshKit::BoxOn(Vector3 base, Vector3 size, Color c, Color glow) {
  const Vector3 mid = base + Vector3{0, size.y * 0.5f, 0};
  // Each side is pushed out from the box's middle by its half depth. With base at the origin and
  // size (4, 3, 2), the PosX panel is centred on (2, 1.5, 0), 2 wide and 3 high.
  for (Side s : kSides) Panel(mid + SideNormal(s) * HalfDepth(s, size), HalfWidth(s, size) * 2, size.y, s, c, glow);
  const Vector3 top = base + Vector3{0, size.y, 0};
  const Vector3 u{size.x * 0.5f, 0, 0}, v{0, 0, size.z * 0.5f};
  return Quad(top - u - v, top - u + v, top + u + v, top + u - v, Vector3::up(), c, glow);
}

MeshKit& MeshKit::Gable(Vector3 base, Vector3 size, bool ridgeAlongX, Color roof, Color ends) {
  const float hx = size.x * 0.5f, hz = size.z * 0.5f, h = size.y;
  if (ridgeAlongX) {
    const Vector3 r0 = base + Vector3{-hx, h, 0}, r1 = base + Vector3{hx, h, 0};
    // One s serves two faces per pass: the slope whose eave is at s * hz and the gable end at s *
    // hx.
    for (float s : {-1.0f, 1.0f}) {
      const Vector3 e0 = base + Vector3{-hx, 0, s * hz}, e1 = base + Vector3{hx, 0, s * hz};
      // The outward vector is the slope's true normal direction. With size (6, 2, 4) and s = 1 it
      // is (0, 2, 2), square to a slope climbing 2 while running 2 inwards.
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
  return *this;
}

MeshKit& MeshKit::CylinderOn(Vector3 base, float radius, float height, int segments, Color c) {
  segments = std::max(segments, 3);
  auto ring = [&](int i, float y) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
    return base + Vector3{std::cos(a) * radius, y, std::sin(a) * radius};
  };
  const Vector3 top = base + Vector3{0, height, 0};
  for (int i = 0; i < segments; ++i) {
    const Vector3 p0 = ring(i, 0), p1 = ring(i + 1, 0), q0 = ring(i, height), q1 = ring(i + 1, height);
    // Subtracting base from the middle of the bottom edge leaves a horizontal vector away from the
    // axis, wherever the cylinder stands.
    Quad(p0, q0, q1, p1, (p0 + p1) * 0.5f - base, c);
    Triangle(top, q0, q1, Vector3::up(), c);
  }
  return *this;
}

// Only the slanted sides are built, with no disc underneath. The floor of 0.01 on height keeps the
// upward term finite for a flat cone; radius 1 and height 2 give 0.5.
MeshKit& MeshKit::Cone(Vector3 base, float radius, float height, int segments, Color c) {
  segments = std::max(segments, 3);
  const Vector3 tip = base + Vector3{0, height, 0};
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vector3 p0 = base + Vector3{std::cos(a0) * radius, 0, std::sin(a0) * radius};
    const Vector3 p1 = base + Vector3{std::cos(a1) * radius, 0, std::sin(a1) * radius};
    // Outward and a little up: the slant of the side.
    Triangle(p0, tip, p1, (p0 + p1) * 0.5f - base + Vector3{0, radius * radius / std::max(height, 0.01f), 0}, c);
  }
  return *this;
}

MeshKit& MeshKit::Vault(Vector3 base, float width, float length, float rise, int segments, Color c) {
  // One segment would join the two feet in a straight line along the ground, leaving no arch and
  // end triangles without area.
  segments = std::max(segments, 2);
  const Vector3 dz{0, 0, length * 0.5f};
  // Sweeps half a turn from +X to -X. Width 10, rise 3 and two segments give offsets (5, 0), (0,
  // 3) and (-5, 0).
  auto arc = [&](int i) {
    const float a = Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
    return base + Vector3{std::cos(a) * width * 0.5f, std::sin(a) * rise, 0};
  };
  for (int i = 0; i < segments; ++i) {
    const Vector3 p0 = arc(i), p1 = arc(i + 1);
    Quad(p0 - dz, p0 + dz, p1 + dz, p1 - dz, (p0 + p1) * 0.5f - base, c);
    // Each end wall is a fan around the centre of its bottom edge, one triangle per segment.
    for (float s : {-1.0f, 1.0f}) Triangle(base + dz * s, p0 + dz * s, p1 + dz * s, {0, 0, s}, c);
  }
  return *this;
}

// The move leaves mesh_ null until the new mesh is assigned, so that must happen before the kit is
// used again. Later shapes cannot alter the mesh handed out.
std::shared_ptr<Mesh> MeshKit::Take() {
  std::shared_ptr<Mesh> done = std::move(mesh_);
  done->MarkChanged();
  mesh_ = std::make_shared<Mesh>();
  return done;
}

}  // namespace kestrel::models
