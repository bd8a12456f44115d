/*
 * Turns the end points and handles into polynomial coefficients and evaluates them, recomputing
 * only after a point or handle has moved by about 0.00001 or more.
 */
#include "vehicles/bezier.h"

namespace kestrel {

namespace {
bool Same(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }
}  // namespace

void Bezier::SetConstant() {
  // Example on one axis: p1 0, h1 1, h2 -1, p2 3 gives controls 0, 1, 2, 3, so C is 3, B and A are
  // 0, and t 0.5 yields 1.5.
  const Vector3 P0 = p1, P1 = p1 + h1, P2 = p2 + h2, P3 = p2;
  const Vector3 C = (P1 - P0) * 3.0f;
  const Vector3 B = (P2 - P1) * 3.0f - C;
  const Vector3 A = P3 - P0 - C - B;
  Ax = A.x, Ay = A.y, Az = A.z;
  Bx = B.x, By = B.y, Bz = B.z;
  Cx = C.x, Cy = C.y, Cz = C.z;
  b0 = p1, b1 = h1, b2 = h2, b3 = p2;
}

void Bezier::CheckConstant() {
  if (!Same(p1, b0) || !Same(h1, b1) || !Same(h2, b2) || !Same(p2, b3)) SetConstant();
}

Vector3 Bezier::GetPointAtTime(float t) {
  CheckConstant();
  const float t2 = t * t, t3 = t2 * t;
  return {p1.x + Ax * t3 + Bx * t2 + Cx * t, p1.y + Ay * t3 + By * t2 + Cy * t,
          p1.z + Az * t3 + Bz * t2 + Cz * t};
}

}  // namespace kestrel
