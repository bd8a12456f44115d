/*
 * Changes and checks mesh geometry in memory, and builds boxes, cylinders, spheres, planes and
 * quads. Nothing is uploaded here: MarkChanged raises the version and refreshes the bounds, and
 * gldraw::Bind uploads when the version differs from the one it last sent. Code that edits the
 * arrays directly has to call MarkChanged afterwards, as the builders do, or the drawn mesh and
 * the bounds stay old. The builders wind triangles so that Cross(b - a, c - a) points out of the
 * visible side.
 */
#include "platform/render/mesh.h"

#include <epoxy/gl.h>

#include "platform/render/gl_context.h"

namespace kestrel {

Mesh::~Mesh() {
  // Deletes only in the context that made the names, as elsewhere the same numbers may belong to
  // other objects. With no context, generation() is 0, which matches no context's number.
  if (gpu_.vao && gpu_.contextGeneration == GlContext::generation()) {
    glDeleteVertexArrays(1, &gpu_.vao);
    glDeleteBuffers(1, &gpu_.vbo);
    glDeleteBuffers(1, &gpu_.ibo);
  }
}

void Mesh::MarkChanged() {
  ++version_;
  ComputeBounds();
}

// The arrays are taken by value and moved in, so a caller that hands over temporaries copies no
// elements. Emissions have no parameter and are cleared, since old ones could differ in length
// from the new vertices and fail Valid.
void Mesh::Rebuild(std::vector<Vector3> verts, std::vector<uint32_t> tris, std::vector<Vector3> norms,
                   std::vector<Vector2> uvs, std::vector<Color> cols) {
  vertices = std::move(verts);
  triangles = std::move(tris);
  normals = std::move(norms);
  uv = std::move(uvs);
  colors = std::move(cols);
  emissions.clear();
  MarkChanged();
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  colors.clear();
  emissions.clear();
  triangles.clear();
  MarkChanged();
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3{});
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Left unnormalised on purpose: its length is twice the triangle's area, so larger triangles
    // weigh more at a shared vertex. Vertices shared between faces come out smooth, unshared ones
    // flat.
    Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (auto& n : normals) n = n.normalized();
  MarkChanged();
}

bool Mesh::Valid() const {
  if (triangles.size() % 3 != 0) return false;
  for (uint32_t i : triangles)
    if (i >= vertices.size()) return false;
  // An empty array passes because Bind fills in a default; a partly filled one would be read past
  // its end.
  auto sized = [&](size_t n) { return n == 0 || n == vertices.size(); };
  return sized(normals.size()) && sized(uv.size()) && sized(colors.size()) && sized(emissions.size());
}

void Mesh::ComputeBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  // Starts from a real vertex rather than zero, so a mesh away from the origin does not get bounds
  // stretched to it.
  bounds_ = {vertices[0], vertices[0]};
  for (const auto& v : vertices) {
    bounds_.min = Vector3::Min(bounds_.min, v);
    bounds_.max = Vector3::Max(bounds_.max, v);
  }
}

namespace {
// Appends the quad a-b-c-d as triangles (a, b, c) and (a, c, d) with flat normal n;
// callers order the corners so Cross(b - a, c - a) points along n.
void AddQuad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
  // Read before the insert, so it is the index of corner a.
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a, b, c, d});
  m.normals.insert(m.normals.end(), {n, n, n, n});
  m.uv.insert(m.uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Box(Vector3 size) {
  auto m = std::make_shared<Mesh>();
  Vector3 h = size * 0.5f;
  // Each face from its normal n and in-plane axes u, v with Cross(v, u) = n.
  struct Face { Vector3 n, u, v; };
  const Face faces[] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
  };
  for (const auto& f : faces) {
    Vector3 c = Vector3::Scale(f.n, h);
    Vector3 u = Vector3::Scale(f.u, h), v = Vector3::Scale(f.v, h);
    // Here b - a is 2v and c - a is 2u + 2v, whose cross product points along Cross(v, u), the
    // face normal.
    AddQuad(*m, c - u - v, c - u + v, c + u + v, c + u - v, f.n);
  }
  m->MarkChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  if (segments < 3) segments = 3;
  float hy = height * 0.5f;
  auto ring = [&](int i) {
    float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
    return Vector3{std::cos(a) * radius, 0, std::sin(a) * radius};
  };
  for (int i = 0; i < segments; ++i) {
    Vector3 p0 = ring(i), p1 = ring(i + 1);
    // One normal for the whole side, taken at its middle, so the sides look flat rather than
    // round.
    Vector3 n = ((p0 + p1) * 0.5f).normalized();
    // Side: going round from +X towards +Z, Cross(up, p1 - p0) faces outwards.
    AddQuad(*m, p0 + Vector3{0, -hy, 0}, p0 + Vector3{0, hy, 0}, p1 + Vector3{0, hy, 0},
            p1 + Vector3{0, -hy, 0}, n);
    uint32_t base = static_cast<uint32_t>(m->vertices.size());
    Vector3 top{0, hy, 0}, bottom{0, -hy, 0};
    // The caps get their own vertices because their normals differ from the side's. The top goes
    // centre, p1, p0 and the bottom centre, p0, p1, as they face opposite ways. Each segment adds
    // 10 vertices with the side's four.
    m->vertices.insert(m->vertices.end(), {top, p1 + top, p0 + top, bottom, p0 + bottom, p1 + bottom});
    m->normals.insert(m->normals.end(), {Vector3::up(), Vector3::up(), Vector3::up(), Vector3::down(),
                                         Vector3::down(), Vector3::down()});
    m->uv.insert(m->uv.end(), {{0.5f, 0.5f}, {1, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {1, 0}});
    m->triangles.insert(m->triangles.end(), {base, base + 1, base + 2, base + 3, base + 4, base + 5});
  }
  m->MarkChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  if (segments < 3) segments = 3;
  if (rings < 2) rings = 2;
  for (int r = 0; r <= rings; ++r) {
    float phi = Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);  // from the top
    // Runs one past the last segment: the seam needs two vertices at the same place, with uv x of
    // 0 and 1. With 8 segments and 4 rings that makes 9 * 5 = 45 vertices.
    for (int s = 0; s <= segments; ++s) {
      float th = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      Vector3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
      m->vertices.push_back(n * radius);
      m->normals.push_back(n);
      m->uv.push_back({static_cast<float>(s) / static_cast<float>(segments),
                       1.0f - static_cast<float>(r) / static_cast<float>(rings)});
    }
  }
  uint32_t row = static_cast<uint32_t>(segments + 1);
  // In the first and last bands one triangle of each pair has no area, because all vertices of a
  // pole row coincide.
  for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
      // a, b on the upper ring, c, d below them; (a, b, c) and (b, d, c) face outwards.
      m->triangles.insert(m->triangles.end(), {a, b, c, b, d, c});
    }
  m->MarkChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::Plane(float size) {
  auto m = std::make_shared<Mesh>();
  float h = size * 0.5f;
  AddQuad(*m, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, Vector3::up());
  m->MarkChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::Quad() {
  auto m = std::make_shared<Mesh>();
  // Faces -Z, so it shows to a camera looking along +Z, and Billboard can turn it by copying the
  // camera's facing.
  AddQuad(*m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, Vector3::back());
  m->MarkChanged();
  return m;
}

}  // namespace kestrel
