#pragma once
// Triangles a UI graphic produces, in its RectTransform's local space. Built without GL so
// layout, fill and text geometry are testable headless; the UI renderer uploads them.
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace kestrel {

struct UiVertex {
  Vector3 position;
  Vector2 uv;
  Color color;
};

struct UiMesh {
  std::vector<UiVertex> vertices;  // three per triangle

  void Clear() { vertices.clear(); }
  void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
  }
  // `r` in local units, `uv` the matching texture rectangle (v up).
  void AddQuad(const Rect& r, const Rect& uv, Color c);
  // Total area of the triangles (x, y only); tests measure fills with it.
  float Area() const;
  // Area-weighted centre of the triangles.
  Vector2 Centroid() const;
};

}  // namespace kestrel
