/*
 * Checks where UI geometry ends up: the rects of canvas elements on screens of several sizes, and
 * the triangles that fills, images and text put into a UiMesh. The layout tests place elements
 * through the fixture and read back screen corners or raycast hits, while the fill tests hand a
 * Rect straight to UiFill and need no world. Meshes are judged by area, centroid or bounds, and
 * apart from the plain quad check no test fixes how many triangles a shape is cut into.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"

namespace kestrel::test {
namespace {

using LayoutTest = UiFixture;

struct ScreenCase {
  int width, height;
  float scale;
};

// A 200x100 button 20 units in from the top right corner, resized through several screens:
// its rect follows the corner and scales with the screen, and it is hit only where it shows.
TEST_F(LayoutTest, TopRightButtonFollowsCornerAndScale) {
  GameObject& go = Element("Pause", {1, 1}, {-20, -20}, {200, 100});
  auto& rt = *go.GetComponent<RectTransform>();
  // Scale is the geometric mean of the width and height ratios to 1280x720: 2560x720 gives sqrt(2
  // * 1). The first size comes back at the end to show that resizing leaves nothing behind.
  const ScreenCase cases[] = {{1280, 720, 1.0f}, {1920, 1080, 1.5f}, {2560, 720, std::sqrt(2.0f)}, {1280, 720, 1.0f}};
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Screen::SetSize(c.width, c.height);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    std::array<Vector2, 4> q;
    ASSERT_TRUE(rt.GetScreenCorners(q));
    // Corner 0 is the bottom left and corner 2 the top right. At 1920x1080 the 20 unit margin is
    // 30 pixels, so the rect runs from (1590, 900) to (1890, 1050).
    const float right = c.width - 20 * c.scale, top = c.height - 20 * c.scale;
    EXPECT_NEAR(q[2].x, right, 0.01f);
    EXPECT_NEAR(q[2].y, top, 0.01f);
    EXPECT_NEAR(q[0].x, right - 200 * c.scale, 0.01f);
    EXPECT_NEAR(q[0].y, top - 100 * c.scale, 0.01f);
    // The anchored position is in canvas units, so a resize must not change it.
    EXPECT_NEAR(rt.anchoredPosition().x, -20, 1e-3f);
    EXPECT_NEAR(rt.anchoredPosition().y, -20, 1e-3f);

    EventSystem& es = EventSystem::Ensure(world);
    EXPECT_EQ(es.RaycastTopmost({right - 5, top - 5}), &go);
    EXPECT_EQ(es.RaycastTopmost({right + 5, top - 5}), nullptr);
    // 205 units is the width plus 5, a point just past the left edge.
    EXPECT_EQ(es.RaycastTopmost({right - 205 * c.scale, top - 5}), nullptr);
    // Where the button sits on the reference screen is empty on a larger one.
    if (c.scale > 1) {
      // At scale 1 the button spans x 1060..1260 and y 600..700, which holds this point; on the
      // larger screens it starts beyond x 2200 or x 1500.
      EXPECT_EQ(es.RaycastTopmost({1200, 650}), nullptr);
    }
  }
}

TEST_F(LayoutTest, StretchedPanelCoversScreenAndChildrenLayOutInIt) {
  GameObject& panel = Element("Panel", {0, 0}, {0, 0}, {0, 0});
  auto& prt = *panel.GetComponent<RectTransform>();
  // With the anchors at opposite corners and a zero sizeDelta, the panel's size is exactly its
  // parent's.
  prt.SetAnchors({0, 0}, {1, 1});
  GameObject& child = Element("Badge", {0, 0}, {10, 10}, {50, 50}, &panel.transform());
  Screen::SetSize(1920, 1080);
  std::array<Vector2, 4> q;
  ASSERT_TRUE(prt.GetScreenCorners(q));
  EXPECT_NEAR(q[0].x, 0, 1e-3f);
  EXPECT_NEAR(q[2].x, 1920, 1e-3f);
  EXPECT_NEAR(q[2].y, 1080, 1e-3f);
  ASSERT_TRUE(child.GetComponent<RectTransform>()->GetScreenCorners(q));
  EXPECT_NEAR(q[0].x, 15, 1e-3f);  // 10 units at scale 1.5
  // The top edge is 10 + 50 = 60 units up, or 90 pixels.
  EXPECT_NEAR(q[2].y, 90, 1e-3f);
}

// Pop-ups slide in by moving the local position; rect layout keeps up with it.
TEST_F(LayoutTest, LocalPositionAndScaleMoveTheRect) {
  GameObject& popup = Element("Popup", {0.5f, 0.5f}, {0, 0}, {400, 300});
  auto& rt = *popup.GetComponent<RectTransform>();
  popup.transform().setLocalPosition({0, 1000, 0});
  EXPECT_NEAR(rt.screenCenter().y, 360 + 1000, 1e-3f);
  EXPECT_EQ(rt.anchoredPosition(), Vector2(0, 1000));
  Screen::SetSize(1920, 1080);
  // The local position stays 1000 units through the resize and now counts as 1500 pixels from the
  // new centre at 540.
  EXPECT_NEAR(rt.screenCenter().y, 540 + 1500, 1e-3f);
  popup.transform().setLocalPosition({0, 0, 0});
  popup.transform().setLocalScale({0.5f, 0.5f, 1});
  std::array<Vector2, 4> q;
  ASSERT_TRUE(rt.GetScreenCorners(q));
  // Canvas scale and local scale multiply: 400 units become 300 pixels.
  EXPECT_NEAR(q[2].x - q[0].x, 400 * 1.5f * 0.5f, 1e-3f);
}

// The amount may lie outside 0..1, while expectedFraction is the share of the rect's area left
// after clamping.
struct FillCase {
  float amount;
  bool clockwise;
  float expectedFraction;
  Vector2 centroidSign;  // which quadrant the covered part leans to; 0 = centred on that axis
};

class RadialFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(RadialFillTest, CoversFractionOnTheRightSide) {
  const FillCase& c = GetParam();
  // Centred on the origin, so the signs of the centroid name the quadrant directly. It is not
  // square, so a sweep by true angle would give different areas from the ones expected.
  const Rect r{-100, -50, 200, 100};
  UiMesh mesh;
  UiFill::Radial360(r, {0, 0, 1, 1}, c.amount, Origin360Top, c.clockwise, Color::white(), mesh);
  EXPECT_NEAR(mesh.Area() / (r.width * r.height), c.expectedFraction, 1e-4f);
  // Empty and full fills have no side to lean to, and an empty mesh has no area to take a centroid
  // of.
  if (c.expectedFraction > 0 && c.expectedFraction < 1) {
    Vector2 m = mesh.Centroid();
    for (int axis = 0; axis < 2; ++axis) {
      float v = axis == 0 ? m.x : m.y, s = axis == 0 ? c.centroidSign.x : c.centroidSign.y;
      if (s == 0) {
        EXPECT_NEAR(v, 0, 1e-3f);
      } else {
        EXPECT_GT(v * s, 1.0f);
      }
    }
  }
}

// An eighth of a turn from the top must reach the corner (100, 50): that triangle is 2500 of 20000
// square units, or 0.125. A true 45 degree ray would cover only 1250.
INSTANTIATE_TEST_SUITE_P(Fills, RadialFillTest,
                         ::testing::Values(FillCase{0, true, 0, {}}, FillCase{0.25f, true, 0.25f, {1, 1}},
                                           FillCase{0.25f, false, 0.25f, {-1, 1}}, FillCase{0.5f, true, 0.5f, {1, 0}},
                                           FillCase{0.125f, true, 0.125f, {1, 1}}, FillCase{1, true, 1, {}},
                                           FillCase{1.5f, true, 1, {}}),
                         [](const auto& p) { return "case" + std::to_string(p.index); });

TEST(HorizontalFillTest, QuadWidthFollowsAmountFromEitherEdge) {
  const Rect r{-100, -25, 200, 50};
  struct Case {
    float amount;
    int origin;
    float xMin, xMax;
  };
  // An amount of 0.3 is 60 of the 200 units, measured from the chosen edge. Equal xMin and xMax
  // mark a case that must build nothing, as the negative amount does.
  for (const Case& c : {Case{0.3f, OriginLeft, -100, -40}, Case{0.3f, OriginRight, 40, 100}, Case{1, OriginLeft, -100, 100},
                        Case{-0.5f, OriginLeft, 0, 0}}) {
    SCOPED_TRACE(c.amount);
    UiMesh mesh;
    UiFill::Horizontal(r, {0, 0, 1, 1}, c.amount, c.origin == OriginRight, Color::white(), mesh);
    if (c.xMin == c.xMax) {
      EXPECT_TRUE(mesh.vertices.empty());
      continue;
    }
    float lo = 1e9f, hi = -1e9f, ulo = 1e9f, uhi = -1e9f;
    for (const UiVertex& v : mesh.vertices) {
      lo = std::min(lo, v.position.x), hi = std::max(hi, v.position.x);
      ulo = std::min(ulo, v.uv.x), uhi = std::max(uhi, v.uv.x);
    }
    EXPECT_NEAR(lo, c.xMin, 1e-3f);
    EXPECT_NEAR(hi, c.xMax, 1e-3f);
    // The texture is cut, not squeezed.
    EXPECT_NEAR(uhi - ulo, (c.xMax - c.xMin) / r.width, 1e-4f);
  }
}

TEST(RoundedRectTest, CutsTheCornersKeepsTheRectAndFadesOnlyItsRim) {
  struct Case {
    Rect r;
    float radius, expectedRadius;  // asked for, and what the shape can take
  };
  // The radius can be at most half the shorter side, so 20 on a height of 10 becomes 5. A radius
  // of 0.2 is too small to round and counts as 0.
  const Case cases[] = {{{-100, -30, 200, 60}, 12, 12}, {{0, 0, 300, 10}, 20, 5}, {{-5, -5, 40, 40}, 0.2f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r.width << "x" << c.r.height << " r" << c.radius);
    UiMesh mesh;
    UiFill::RoundedRect(c.r, {0, 0, 1, 1}, c.radius, Color(1, 0.5f, 0.25f, 0.8f), mesh);
    float opaqueArea = 0, nearestToCorner = 1e9f;
    for (size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
      const UiVertex* t = &mesh.vertices[i];
      // Vertices come in threes, one triangle each. A triangle with a transparent vertex belongs
      // to the fading rim and is left out of the opaque area.
      if (t[0].color.a > 0 && t[1].color.a > 0 && t[2].color.a > 0) {
        // Half the cross product of two edges; fabs makes the winding order irrelevant.
        opaqueArea += 0.5f * std::fabs((t[1].position.x - t[0].position.x) * (t[2].position.y - t[0].position.y) -
                                       (t[2].position.x - t[0].position.x) * (t[1].position.y - t[0].position.y));
      }
    }
    for (const UiVertex& v : mesh.vertices) {
      // Nothing spills more than the half-unit rim past the rect.
      EXPECT_GE(v.position.x, c.r.xMin() - 0.5f - 1e-3f);
      EXPECT_LE(v.position.x, c.r.xMax() + 0.5f + 1e-3f);
      EXPECT_GE(v.position.y, c.r.yMin() - 0.5f - 1e-3f);
      EXPECT_LE(v.position.y, c.r.yMax() + 0.5f + 1e-3f);
      EXPECT_TRUE(v.color.a == 0 || v.color.a == 0.8f) << "only the rim fades";
      EXPECT_NEAR(v.color.r, 1, 1e-6f);
      nearestToCorner = std::min(nearestToCorner, (Vector2{v.position.x, v.position.y} - c.r.max()).magnitude());
    }
    if (c.expectedRadius == 0) {
      EXPECT_EQ(mesh.vertices.size(), 6u) << "too small to round: a plain quad";
      continue;
    }
    // The corner point itself stays empty: the arc passes r(sqrt2 - 1) from it.
    EXPECT_GT(nearestToCorner, c.expectedRadius * (std::sqrt(2.0f) - 1) - 0.5f - 1e-3f);
    // The opaque part is inset half a unit on each side, which also takes half a unit off the
    // radius. Four rounded corners lose (4 - pi) * rad * rad: for 200x60 with radius 12 that is
    // 11741 - 113.5, about 11627.
    const float rad = c.expectedRadius - 0.5f;
    const float expected = (c.r.width - 1) * (c.r.height - 1) - (4 - Mathf::PI) * rad * rad;
    // The tolerance allows for arcs made of straight pieces, yet square corners would still fail,
    // being about 1% too large in the first case.
    EXPECT_NEAR(opaqueArea / expected, 1, 0.005f);
  }
}

TEST_F(LayoutTest, FilledImageBuildsItsFillAndSimpleIgnoresIt) {
  GameObject& go = Element("Health", {0.5f, 0.5f}, {0, 0}, {200, 20});
  auto& img = *go.GetComponent<Image>();
  img.fillAmount = 0.5f;
  img.fillMethod = FillMethod::Horizontal;
  img.fillOrigin = OriginLeft;
  UiMesh mesh;
  img.BuildMesh(mesh);
  EXPECT_NEAR(mesh.Area(), 200 * 20, 1e-2f);
  // Only the type changes, so the drop from 4000 to 2000 comes from the fill settings made before
  // the first build.
  img.type = ImageType::Filled;
  mesh.Clear();
  img.BuildMesh(mesh);
  EXPECT_NEAR(mesh.Area(), 100 * 20, 1e-2f);
}

TEST_F(LayoutTest, TextAlignmentPlacesGlyphsInTheRect) {
  GameObject& go = Element("Label", {0.5f, 0.5f}, {0, 0}, {400, 200});
  auto& text = go.AddComponent<Text>();
  text.text = "Score 42";
  text.fontSize = 30;
  struct Case {
    TextAnchor align;
    int col, row;  // -1 low/left, 0 centre, 1 high/right
  };
  for (const Case& c : {Case{TextAnchor::UpperLeft, -1, 1}, Case{TextAnchor::MiddleCenter, 0, 0}, Case{TextAnchor::LowerRight, 1, -1}}) {
    SCOPED_TRACE(static_cast<int>(c.align));
    text.alignment = c.align;
    UiMesh mesh;
    text.BuildMesh(mesh);
    // Without vertices the bounds below would keep their starting values and mean nothing.
    ASSERT_FALSE(mesh.vertices.empty());
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const UiVertex& v : mesh.vertices) {
      x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
      y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    EXPECT_GE(x0, -200.5f);
    EXPECT_LE(x1, 200.5f);
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    EXPECT_NEAR(cx, c.col * (200 - (x1 - x0) / 2), 6);
    // The vertical check is loose because glyph heights depend on the font and the letters.
    EXPECT_NEAR(cy, c.row * (100 - 20.0f), 20);
    EXPECT_LT(x1 - x0, 200);  // one short line, about 30 units high
    EXPECT_GT(y1 - y0, 15);
  }
  // A long line wraps at the rect's width.
  text.text = "the quick brown fox jumps over the lazy dog again and again";
  text.alignment = TextAnchor::UpperLeft;
  UiMesh mesh;
  text.BuildMesh(mesh);
  float x1 = -1e9f, y0 = 1e9f;
  for (const UiVertex& v : mesh.vertices) x1 = std::max(x1, v.position.x), y0 = std::min(y0, v.position.y);
  EXPECT_LE(x1, 200.5f);
  // The rect's top is at 100, so a glyph below 40 lies more than two font sizes down, further than
  // an unwrapped line would reach.
  EXPECT_LT(y0, 100 - 2 * 30);
}

}  // namespace
}  // namespace kestrel::test
