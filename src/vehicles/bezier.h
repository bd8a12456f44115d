#pragma once
// One cubic Bezier segment with cached polynomial coefficients. Handles are relative to
// their end point: control points are p1, p1 + h1, p2 + h2, p2.
#include "platform/core/math.h"

namespace kestrel {

class Bezier {
 public:
  Vector3 p1, h1, h2, p2;
  // The four vectors as they were at the last coefficient computation.
  Vector3 b0, b1, b2, b3;
  float Ax = 0, Ay = 0, Az = 0, Bx = 0, By = 0, Bz = 0, Cx = 0, Cy = 0, Cz = 0;

  Bezier() = default;
  Bezier(Vector3 p1_, Vector3 h1_, Vector3 h2_, Vector3 p2_) : p1(p1_), h1(h1_), h2(h2_), p2(p2_) {}

  // Point at segment parameter t (0..1); refreshes the coefficients first if the points moved.
  Vector3 GetPointAtTime(float t);
  // Recomputes the coefficients when any of the four vectors changed since the last time.
  void CheckConstant();
  void SetConstant();
};

}  // namespace kestrel
