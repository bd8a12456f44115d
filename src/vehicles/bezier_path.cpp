/*
 * Builds one cubic segment between each pair of neighbouring points, measures it in ten straight
 * chords, and answers position lookups. SetUp must run before the lookups, which read the segments
 * and lengths it stored. Both lookups clamp to the path's two ends, and with a single point they
 * return that point.
 */
#include "vehicles/bezier_path.h"

#include <cmath>

#include "platform/core/field_registry.h"
#include "platform/core/log.h"

namespace kestrel {

void BezierPath::Start() { SetUp(); }

void BezierPath::SetUp() {
  if (points.size() < 2) {
    LogError("BezierPath \"", gameObject().name(), "\" needs at least two points, has ", points.size());
    return;
  }
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    PathPoint& pt = points[i];
    // The end handle is the next point's forward handle reversed, so the direction carries on
    // smoothly through the shared point.
    pt.bezier = Bezier(pt.p1, pt.h1, -points[i + 1].h1, points[i + 1].p1);
    if (pt.internalDistance.size() != 10) pt.internalDistance.assign(10, 0.0f);
    for (int k = 0; k < 10; ++k) {
      const float a = k / 10.0f;
      const float d = (pt.bezier.GetPointAtTime(a + 0.1f) - pt.bezier.GetPointAtTime(a)).magnitude();
      pt.internalDistance[static_cast<size_t>(k)] = d;
      pt.distance += d;
    }
  }
}

Vector3 BezierPath::GetPositionByT(float t) {
  const int n = static_cast<int>(points.size());
  if (n < 2) return n == 1 ? points[0].p1 : Vector3{};
  if (t >= n - 1) return points[static_cast<size_t>(n - 2)].bezier.GetPointAtTime(1.0f);
  if (t > 0) {
    const float seg = std::floor(t);
    return points[static_cast<size_t>(seg)].bezier.GetPointAtTime(t - seg);
  }
  return points[0].bezier.GetPointAtTime(0.0f);
}

Vector3 BezierPath::GetPositionByDistance(float d) {
  const int n = static_cast<int>(points.size());
  if (n < 2) return n == 1 ? points[0].p1 : Vector3{};
  if (d <= 0) return points[0].bezier.GetPointAtTime(0.0f);
  // With segments of length 10 and 20 and even tenths, d 15 leaves 5 in segment 1; tenths of 2 put
  // that halfway through tenth 2, so the parameter is 0.25.
  size_t s = 0;
  for (;;) {
    d -= points[s].distance;
    if (d <= 0) break;
    if (++s >= static_cast<size_t>(n - 1)) return points[static_cast<size_t>(n - 2)].bezier.GetPointAtTime(1.0f);
  }
  PathPoint& seg = points[s];
  float r = d + seg.distance;
  size_t k = 0;
  for (;;) {
    r -= seg.internalDistance[k];
    // Stopping at tenth 9 keeps rounding in the summed lengths from running past the array.
    if (r <= 0 || k == 9) break;
    ++k;
  }
  const float len = seg.internalDistance[k];
  // A zero-length tenth (coincident control points) has no interior to interpolate.
  const float within = len > 0 ? (r + len) / len : 0.0f;
  return seg.bezier.GetPointAtTime(static_cast<float>(k) / 10.0f + within / 10.0f);
}

void BezierPath::Reflect(Reflector<BezierPath>& r) {
  r.Field("color", &BezierPath::color).Field("lineColor", &BezierPath::lineColor);
}

KESTREL_REGISTER(BezierPath)

}  // namespace kestrel
