/*
 * Builds quads as pairs of triangles and measures a mesh by walking its vertex list three entries
 * at a time.
 */
#include "platform/ui/ui_mesh.h"

#include <cmath>

namespace kestrel {

void UiMesh::AddQuad(const Rect& r, const Rect& uv, Color c) {
  UiVertex bl{{r.xMin(), r.yMin(), 0}, {uv.xMin(), uv.yMin()}, c};
  UiVertex br{{r.xMax(), r.yMin(), 0}, {uv.xMax(), uv.yMin()}, c};
  UiVertex tr{{r.xMax(), r.yMax(), 0}, {uv.xMax(), uv.yMax()}, c};
  UiVertex tl{{r.xMin(), r.yMax(), 0}, {uv.xMin(), uv.yMax()}, c};
  // The two triangles share the diagonal from `bl` to `tr` and run in the same direction, so
  // together they cover the rectangle once.
  AddTriangle(bl, br, tr);
  AddTriangle(bl, tr, tl);
}

namespace {
// The sign gives the winding: (0,0), (2,0), (0,2) yields 0.5 * (2*2 - 0*0) = 2, and swapping two
// corners yields -2, hence the fabs in the callers.
float SignedArea(const Vector3& a, const Vector3& b, const Vector3& c) {
  return 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}
}  // namespace

float UiMesh::Area() const {
  float sum = 0;
  // Written as `i + 2 < size` because `size - 2` would wrap around on an empty, unsigned size.
  for (size_t i = 0; i + 2 < vertices.size(); i += 3)
    sum += std::fabs(SignedArea(vertices[i].position, vertices[i + 1].position, vertices[i + 2].position));
  return sum;
}

Vector2 UiMesh::Centroid() const {
  float total = 0;
  Vector2 acc;
  for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
    const Vector3& a = vertices[i].position;
    const Vector3& b = vertices[i + 1].position;
    const Vector3& c = vertices[i + 2].position;
    float area = std::fabs(SignedArea(a, b, c));
    acc += Vector2{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3} * area;
    total += area;
  }
  // An empty or fully degenerate mesh has no area to divide by and reports the origin.
  return total > 0 ? acc / total : Vector2{};
}

}  // namespace kestrel
