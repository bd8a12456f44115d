/*
 * Checks the cubic curve, the path built from such curves, and the controller that moves an object
 * along it. The curve tests compare coefficients and points with hand-worked values. The path
 * tests need one world step before they read segment lengths, and then look up positions by
 * parameter and by distance. The controller tests step until the path ends and watch the parent
 * through a Ref, which turns empty once the object is destroyed.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "vehicles/bezier.h"
#include "vehicles/bezier_controller.h"
#include "vehicles/bezier_path.h"

using namespace kestrel;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

bool Logged(size_t since, const std::string& text) {
  for (const auto& l : LogSink::Since(since))
    if (l.text == text) return true;
  return false;
}

// Straight 0 -> 10 on x, handles a third of the way each: uniform speed, length 10.
BezierPath& StraightPath(World& w, int points = 2) {
  auto& go = w.CreateGameObject("Path");
  auto& p = go.AddComponent<BezierPath>();
  for (int i = 0; i < points; ++i) {
    BezierPath::PathPoint pt;
    pt.p1 = {10.0f * static_cast<float>(i), 0, 0};
    // Handles of 10/3 space the control points evenly, at 0, 3.33, 6.67 and 10, so x = 10t and
    // distance grows in proportion to t.
    pt.h1 = {10.0f / 3, 0, 0};
    p.points.push_back(pt);
  }
  return p;
}

}  // namespace

TEST(Bezier, CoefficientsAndPoints) {
  Bezier b({0, 0, 0}, {1, 2, 0}, {0, 2, 0}, {4, 0, 0});
  // P0=(0,0,0) P1=(1,2,0) P2=(4,2,0) P3=(4,0,0)
  b.SetConstant();
  EXPECT_FLOAT_EQ(b.Cx, 3);
  EXPECT_FLOAT_EQ(b.Cy, 6);
  EXPECT_FLOAT_EQ(b.Bx, 6);   // 3*(4-1) - 3
  EXPECT_FLOAT_EQ(b.By, -6);  // 3*(2-2) - 6
  EXPECT_FLOAT_EQ(b.Ax, -5);  // 4 - 0 - 3 - 6
  EXPECT_FLOAT_EQ(b.Ay, 0);
  struct Case { float t; Vector3 p; };
  // At t = 0.5, x = -5/8 + 6/4 + 3/2 = 2.375 and y = -6/4 + 6/2 = 1.5.
  for (Case c : {Case{0, {0, 0, 0}}, Case{1, {4, 0, 0}}, Case{0.5f, {2.375f, 1.5f, 0}}})
    ExpectNear(b.GetPointAtTime(c.t), c.p);
  // Tangent at the ends follows the handles: 3*h1 at t=0 and -3*h2 at t=1.
  const float e = 1e-3f;
  // A one-sided difference over 0.001 misses the true slope by about 0.006 here and 0.009 at the
  // other end, hence the 0.02 tolerance.
  ExpectNear((b.GetPointAtTime(e) - b.GetPointAtTime(0)) / e, {3, 6, 0}, 0.02f);
  ExpectNear((b.GetPointAtTime(1) - b.GetPointAtTime(1 - e)) / e, {0, -6, 0}, 0.02f);
}

TEST(Bezier, MovedPointsTakeEffectOnNextEvaluation) {
  Bezier b({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {4, 0, 0});
  ExpectNear(b.GetPointAtTime(1), {4, 0, 0});
  // The point is changed directly, with no SetConstant call, after an evaluation has already used
  // the old value.
  b.p2 = {0, 8, 0};
  ExpectNear(b.GetPointAtTime(1), {0, 8, 0});
  EXPECT_EQ(b.b3, (Vector3{0, 8, 0}));
}

TEST(BezierPath, PositionsByParameterAndDistance) {
  World w;
  BezierPath& p = StraightPath(w, 3);  // two segments of length 10
  w.Step(0.02);
  EXPECT_NEAR(p.points[0].distance, 10, 1e-3);
  // An entry holds the length of its own tenth of the segment, 10 / 10 = 1, not a running total.
  EXPECT_NEAR(p.points[0].internalDistance[3], 1, 1e-3);
  struct Case { float t; float x; };
  // The whole part of t picks the segment: 1.25 is a quarter into the second, 10 + 2.5 = 12.5.
  // Values outside 0..2 clamp to the ends.
  for (Case c : {Case{-1, 0}, Case{0, 0}, Case{0.5f, 5}, Case{1.25f, 12.5f}, Case{2, 20}, Case{7, 20}})
    ExpectNear(p.GetPositionByT(c.t), {c.x, 0, 0});
  // A distance of 13.3 uses up the first segment's 10 and goes 3.3 into the second; -3 and 25
  // clamp to the ends.
  for (Case c : {Case{-3, 0}, Case{0, 0}, Case{2.5f, 2.5f}, Case{10, 10}, Case{13.3f, 13.3f}, Case{25, 20}})
    ExpectNear(p.GetPositionByDistance(c.t), {c.x, 0, 0}, 1e-3f);
}

TEST(BezierPath, CurvedArcLengthIsInterpolatedWithinTenths) {
  World w;
  auto& p = w.CreateGameObject("Arc").AddComponent<BezierPath>();
  // Quarter circle of radius 10 from (10,0,0) to (0,0,10); handle length 0.5523 r.
  const float k = 5.523f;
  p.points.push_back({{10, 0, 0}, {0, 0, k}, {}, 0, std::vector<float>(10, 0.f)});
  p.points.push_back({{0, 0, 10}, {-k, 0, 0}, {}, 0, std::vector<float>(10, 0.f)});
  w.Step(0.02);
  EXPECT_NEAR(p.points[0].distance, 10 * Mathf::PI / 2, 0.02);
  // Halfway along the arc is the 45 degree point.
  const Vector3 mid = p.GetPositionByDistance(p.points[0].distance / 2);
  // Both coordinates are 10 / sqrt(2) = 7.071.
  ExpectNear(mid, {7.071f, 0, 7.071f}, 0.02f);
}

TEST(BezierController, MovesAtDistanceRateThenDestroysParent) {
  World w;
  BezierPath& path = StraightPath(w);
  auto& root = w.CreateGameObject("PlaneRoot");
  auto& plane = w.CreateGameObject("AiCar", &root.transform());
  auto& c = plane.AddComponent<BezierController>();
  c.path = Ref<BezierPath>(&path);
  c.byDist = true;
  c.speed = 5;  // metres per second
  Ref<GameObject> rootRef(&root);
  w.Step(0.02);
  c.started = true;
  for (int i = 0; i < 50; ++i) w.Step(0.02);  // 1 s
  // Fifty steps of 0.02 s at 5 m/s cover 5 m, half the path.
  EXPECT_NEAR(plane.transform().position().x, 5.0f, 0.05f);
  ExpectNear(plane.transform().forward(), {1, 0, 0}, 1e-3f);
  const size_t mark = LogSink::Count();
  // The remaining 5 m take about 50 steps, so 60 leave some slack. Once rootRef is empty, root,
  // plane and c must not be used again.
  for (int i = 0; i < 60 && rootRef; ++i) w.Step(0.02);
  EXPECT_FALSE(rootRef);
  EXPECT_TRUE(Logged(mark, "PATH ENDED.."));
}

TEST(BezierController, ZeroSpeedEndsWithinTwoFrames) {
  World w;
  BezierPath& path = StraightPath(w);
  auto& root = w.CreateGameObject("Root");
  auto& c = w.CreateGameObject("AiCar", &root.transform()).AddComponent<BezierController>();
  c.path = Ref<BezierPath>(&path);
  // An unchanged position counts as the end of the path, so an object that cannot move is removed
  // with its parent.
  c.speed = 0;
  c.started = true;
  Ref<GameObject> rootRef(&root);
  w.Step(0.02);  // moves from its creation point to the path start
  w.Step(0.02);  // same position again: the end
  EXPECT_FALSE(rootRef);
}
