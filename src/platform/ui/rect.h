#pragma once
// An axis-aligned rectangle in a RectTransform's local space (or in screen pixels).
#include "platform/core/math.h"

namespace kestrel {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  // The point at normalised coordinates (0, 0) bottom left .. (1, 1) top right.
  Vector2 At(Vector2 n) const { return {x + width * n.x, y + height * n.y}; }
  bool operator==(const Rect&) const = default;
};

}  // namespace kestrel
