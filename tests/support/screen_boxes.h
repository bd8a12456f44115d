/*
 * BoxOf folds the four screen corners of an element into a ScreenBox, which tests then compare
 * using Overlaps and Inside; a box that could not be measured stays invalid and makes both
 * comparisons false.
 */
#pragma once
// Where UI elements land on the screen, for layout tests: an element's box in screen pixels
// and whether two boxes overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace kestrel::testing {

struct ScreenBox {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool valid = false;

  // A positive margin forgives that much shared depth: spans 0..10 and 8..20 overlap at margin 0
  // but not at 2, since 8 < 10 - 2 is false. Boxes that merely touch do not overlap.
  bool Overlaps(const ScreenBox& o, float margin = 0) const {
    return valid && o.valid && left < o.right - margin && o.left < right - margin && bottom < o.top - margin &&
           o.bottom < top - margin;
  }
  bool Inside(const ScreenBox& o) const {
    return valid && o.valid && left >= o.left - 0.5f && right <= o.right + 0.5f && bottom >= o.bottom - 0.5f &&
           top <= o.top + 0.5f;
  }
  std::string str() const {
    return "[" + std::to_string(static_cast<int>(left)) + ".." + std::to_string(static_cast<int>(right)) + " x " +
           std::to_string(static_cast<int>(bottom)) + ".." + std::to_string(static_cast<int>(top)) + "]";
  }
};

inline ScreenBox BoxOf(const GameObject& go) {
  ScreenBox b;
  const RectTransform* rt = go.GetComponent<RectTransform>();
  std::array<Vector2, 4> c;
  if (!rt || !rt->GetScreenCorners(c)) return b;
  // Taking extremes over the corners keeps left <= right and bottom <= top even for a rotated or
  // flipped element.
  b.left = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
  b.right = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  b.bottom = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
  b.top = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  b.valid = true;
  return b;
}

}  // namespace kestrel::testing
