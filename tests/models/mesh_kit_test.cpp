/*
 * Builds shapes with the mesh kit, takes the finished mesh and checks its geometry by calculation
 * instead of by picture. Face direction comes from the winding of each triangle, tube length and
 * thickness from projecting vertices on the axis, and glow from the per-vertex emissions. The kit
 * gathers shapes until Take hands over the mesh and leaves it empty, so anything asked of the kit
 * about that mesh has to be asked before Take.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "models/mesh_kit.h"

using namespace kestrel;
using models::MeshKit;

namespace {

// Every face of a convex shape looks away from a point inside it, or the shape renders inside out.
void ExpectFacesOutward(const Mesh& m, Vector3 inside) {
  ASSERT_TRUE(m.Valid());
  ASSERT_FALSE(m.triangles.empty());
  for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
    const Vector3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]], c = m.vertices[m.triangles[i + 2]];
    // The winding gives the direction: corners (0,0,0), (1,0,0), (0,1,0) yield (0,0,1), a face
    // towards +z. It counts as outward when it points the same way as the line from the inside
    // point to the triangle's centre.
    const Vector3 n = Vector3::Cross(b - a, c - a);
    // A triangle without area has no direction; its dot product would be about 0 and fail the
    // check for nothing.
    if (n.magnitude() < 1e-6f) continue;
    EXPECT_GT(Vector3::Dot(n, (a + b + c) / 3.0f - inside), 0) << "triangle " << i / 3;
  }
}

}  // namespace

TEST(MeshKit, EveryShapeFacesOutwards) {
  // Away from the origin on all three axes, so a shape that ignored its position would be caught
  // too.
  const Vector3 at{3, 1, -2};
  const struct {
    const char* name;
    std::function<void(MeshKit&)> build;
    // For a closed shape this is a point within it. Flat, Panel and Ring enclose nothing, so there
    // it is a point behind the face: one below for a Flat, which must look up.
    Vector3 inside;
  } shapes[] = {
      {"Box", [&](MeshKit& k) { k.Box(at, {2, 1, 3}, 0x808080); }, at},
      {"turned Box", [&](MeshKit& k) { k.Box(at, {2, 1, 3}, 0x808080, {0, 35, 20}); }, at},
      {"Cylinder", [&](MeshKit& k) { k.Cylinder(at, 0.5f, 2, 8, 0x808080, {90, 0, 0}); }, at},
      {"Ball", [&](MeshKit& k) { k.Ball(at, 0.5f, 0x808080, {1, 2, 1}); }, at},
      {"slanted Tube", [&](MeshKit& k) { k.Tube(at - Vector3{0.3f, 1, 0.2f}, at + Vector3{0.3f, 1, 0.2f}, 0.2f, 6, Color::white()); },
       at},
      {"Tube pointing down", [&](MeshKit& k) { k.Tube(at + Vector3{0, 1, 0}, at - Vector3{0, 1, 0}, 0.2f, 6, Color::white()); },
       at},
      {"open Tube", [&](MeshKit& k) { k.Tube(at - Vector3{1, 0.5f, 0}, at + Vector3{1, 0.5f, 0}, 0.2f, 6, Color::white(), false); },
       at},
      {"Flat", [&](MeshKit& k) { k.Flat(4, 2, -1, -3, 0.1f, 0x808080); }, {0, -1, 0}},
      {"Flat, one axis reversed", [&](MeshKit& k) { k.Flat(-1, 2, 4, -3, 0.1f, 0x808080); }, {0, -1, 0}},
      {"Panel", [&](MeshKit& k) { k.Panel(at, 0.5f, 0.2f, 0x808080); }, at - Vector3{0, 0, 1}},
      {"Panel turned round", [&](MeshKit& k) { k.Panel(at, 0.5f, 0.2f, 0x808080, {0, 90, 0}); }, at - Vector3{1, 0, 0}},
      {"Panel facing down", [&](MeshKit& k) { k.Panel(at, 0.5f, 0.2f, 0x808080, {90, 0, 0}); }, at + Vector3{0, 1, 0}},
      {"BoxOn", [&](MeshKit& k) { k.BoxOn(at, {2, 4, 3}, Color::white()); }, at + Vector3{0, 2, 0}},
      {"CylinderOn", [&](MeshKit& k) { k.CylinderOn(at, 1, 3, 7, Color::white()); }, at + Vector3{0, 1.5f, 0}},
      {"Cone", [&](MeshKit& k) { k.Cone(at, 2, 1, 6, Color::white()); }, at + Vector3{0, 0.3f, 0}},
      {"pyramid", [&](MeshKit& k) { k.Cone(at, 2, 8, 4, Color::white()); }, at + Vector3{0, 2, 0}},
      {"Gable along X", [&](MeshKit& k) { k.Gable(at, {6, 2, 4}, true, Color::white(), Color::white()); },
       at + Vector3{0, 0.5f, 0}},
      {"Gable along Z", [&](MeshKit& k) { k.Gable(at, {6, 2, 4}, false, Color::white(), Color::white()); },
       at + Vector3{0, 0.5f, 0}},
      {"Vault", [&](MeshKit& k) { k.Vault(at, 8, 10, 3, 6, Color::white()); }, at + Vector3{0, 1, 0}},
      {"Ring", [&](MeshKit& k) { k.Ring(at, 0.2f, 0.5f, 12, Color::white()); }, at - Vector3{0, 0, 1}},
      {"Disc turned round", [&](MeshKit& k) { k.Ring(at, 0, 0.5f, 12, Color::white(), {0, 180, 0}); },
       at + Vector3{0, 0, 1}},
  };
  for (const auto& s : shapes) {
    SCOPED_TRACE(s.name);
    // A new kit for each shape keeps the triangle number in a failure message counted from that
    // shape's own start.
    MeshKit k;
    s.build(k);
    ExpectFacesOutward(*k.Take(), s.inside);
  }
}

// A tube spans exactly from one end to the other, whichever way it points, and is as thick as
// asked; an open one saves its caps' triangles.
TEST(MeshKit, TubeRunsEndToEnd) {
  // The ends below lie straight up, straight down, aslant and sideways. The two vertical ones
  // matter most, as a sideways direction worked out from the up axis would vanish there.
  const Vector3 from{1, 2, 3};
  for (bool capped : {true, false})
  for (Vector3 to : {Vector3{1, 4, 3}, Vector3{1, 0, 3}, Vector3{2.5f, 1, 5}, Vector3{-1, 2, 3}}) {
    SCOPED_TRACE(::testing::Message() << to.x << ", " << to.y << ", " << to.z << (capped ? ", capped" : ", open"));
    MeshKit k;
    k.Tube(from, to, 0.1f, 8, Color::white(), capped);
    const auto m = k.Take();
    // Eight sides of two triangles make 16, and each cap adds another 8, giving 32.
    EXPECT_EQ(m->triangles.size() / 3, capped ? 32u : 16u);
    const Vector3 axis = (to - from).normalized();
    float lo = 1e9f, hi = -1e9f, widest = 0;
    for (const Vector3& v : m->vertices) {
      // Splits the vertex into its distance along the axis and what is left over, its distance
      // from the axis. For the tube to (1,4,3), a vertex at (1.1,4,3) gives 2 along and 0.1
      // beside.
      const float along = Vector3::Dot(v - from, axis);
      lo = std::min(lo, along);
      hi = std::max(hi, along);
      widest = std::max(widest, (v - from - axis * along).magnitude());
    }
    EXPECT_NEAR(lo, 0, 1e-4f);
    EXPECT_NEAR(hi, (to - from).magnitude(), 1e-4f);
    EXPECT_NEAR(widest, 0.1f, 1e-4f);
  }
}

// Props built from the engine's primitives and fronts built face by face end up in one mesh:
// its arrays must stay in step, glowing parts keep their light, and Take starts afresh.
TEST(MeshKit, MixedShapesMakeOneConsistentMesh) {
  MeshKit k;
  k.BoxOn({}, {10, 20, 10}, Color::white());
  k.Box({0, 21, 0}, {1, 1, 1}, 0xff0000, {}, Color::Hex(0x400000));
  k.Panel({0, 5, 5.05f}, 2, 2, models::Side::PosZ, Color::Hex(0xf6d58e), Color::Hex(0xf6d58e));
  k.Flat(-5, -5, 5, 5, 0.01f, 0x333333);
  // Read before Take, which empties the kit.
  const size_t triangles = k.triangleCount();
  const auto mesh = k.Take();
  EXPECT_TRUE(mesh->Valid());
  EXPECT_EQ(mesh->triangles.size(), triangles * 3);
  for (size_t n : {mesh->normals.size(), mesh->uv.size(), mesh->colors.size(), mesh->emissions.size()})
    EXPECT_EQ(n, mesh->vertices.size());
  size_t glowing = 0;
  // Red alone is enough to count by, since both glow colours used above have some red in them.
  for (const Color& e : mesh->emissions) glowing += e.r > 0;
  // The box has four vertices on each of six faces, 24 in all, because corners are not shared
  // between faces; the pane adds its four corners.
  EXPECT_EQ(glowing, 24u + 4u) << "the lamp box and the lit pane glow, nothing else";
  EXPECT_TRUE(k.empty());

  MeshKit merged;
  merged.Merge(*mesh, {100, 0, 0});
  const auto moved = merged.Take();
  // Has to hold before the first vertices are compared, and shows that merging neither drops nor
  // adds any.
  ASSERT_EQ(moved->vertices.size(), mesh->vertices.size());
  EXPECT_EQ(moved->vertices[0], mesh->vertices[0] + Vector3(100, 0, 0));
  EXPECT_EQ(moved->colors, mesh->colors) << "a merged part keeps its own colours";
}

TEST(MeshKit, BallsCarryNoTrianglesWithoutArea) {
  // A sphere's pole rings would be set up by the renderer for nothing.
  MeshKit k;
  // Squashed and coarsely divided, so the triangles are large and one without area stands out
  // clearly from the threshold below.
  k.Ball({0, 1, 0}, 1, 0xffffff, {1, 0.8f, 1}, 6, 3);
  auto m = k.Take();
  ASSERT_FALSE(m->triangles.empty());
  for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
    const Vector3 a = m->vertices[m->triangles[t]], b = m->vertices[m->triangles[t + 1]], c = m->vertices[m->triangles[t + 2]];
    // The length of the cross product is twice the triangle's area, and it drops to 0 when two
    // corners coincide.
    EXPECT_GT(Vector3::Cross(b - a, c - a).magnitude(), 1e-4f) << "triangle " << t / 3;
  }
}
