#include <gtest/gtest.h>

#include <cmath>

#include "models/mesh_kit.h"
#include "models/street_props.h"

using namespace kestrel;
using models::MeshKit;

namespace {

// Every triangle's front face (see Mesh) must point along `up`.
void ExpectFacing(const Mesh& m, Vector3 up) {
  ASSERT_TRUE(m.Valid());
  for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
    const Vector3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], c = m.vertices[m.triangles[t + 2]];
    EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), up), 0) << "triangle " << t / 3;
  }
}

}  // namespace

TEST(MeshKit, AFlatFacesUpWhicheverCornerComesFirst) {
  struct Case { float x0, z0, x1, z1; };
  const Case cases[] = {{0, 0, 2, 1}, {2, 0, 0, 1}, {0, 1, 2, 0}, {2, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.z0 << " to " << c.x1 << "," << c.z1);
    MeshKit k;
    k.Flat(c.x0, c.z0, c.x1, c.z1, 0.5f, 0xffffff);
    auto m = k.Take();
    ExpectFacing(*m, Vector3::up());
    for (const Vector3& v : m->vertices) EXPECT_FLOAT_EQ(v.y, 0.5f);
  }
}

TEST(MeshKit, APanelFacesWhereItIsTurned) {
  struct Case { Vector3 euler, facing; };
  const Case cases[] = {{{0, 0, 0}, {0, 0, 1}}, {{0, 90, 0}, {1, 0, 0}}, {{0, 180, 0}, {0, 0, -1}}, {{90, 0, 0}, {0, -1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "turned " << c.euler.x << ", " << c.euler.y);
    MeshKit k;
    k.Panel({1, 2, 3}, 0.5f, 0.2f, 0xffffff, c.euler);
    auto m = k.Take();
    ExpectFacing(*m, c.facing);
    for (const Vector3& n : m->normals) EXPECT_GT(Vector3::Dot(n, c.facing), 0.99f);
    EXPECT_NEAR(m->bounds().center().y, 2, 1e-4f);
  }
}

TEST(MeshKit, BallsCarryNoTrianglesWithoutArea) {
  MeshKit k;
  k.Ball({0, 1, 0}, 1, 0xffffff, {1, 0.8f, 1}, 6, 3);
  auto m = k.Take();
  ASSERT_FALSE(m->triangles.empty());
  for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
    const Vector3 a = m->vertices[m->triangles[t]], b = m->vertices[m->triangles[t + 1]], c = m->vertices[m->triangles[t + 2]];
    const Vector3 n = Vector3::Cross(b - a, c - a);
    EXPECT_GT(n.magnitude(), 1e-4f) << "triangle " << t / 3;
    // and every face looks out of the ball
    EXPECT_GT(Vector3::Dot(n, (a + b + c) * (1.0f / 3) - Vector3{0, 1, 0}), 0) << "triangle " << t / 3;
  }
}

TEST(MeshKit, PartsKeepTheirPlaceAndPaintAndTakeStartsAFreshMesh) {
  MeshKit k;
  k.Box({10, 1, 0}, {2, 2, 2}, 0xff0000).Cylinder({-10, 1, 0}, 0.5f, 2, 6, 0x0000ff);
  auto m = k.Take();
  EXPECT_TRUE(k.empty());
  ASSERT_EQ(m->colors.size(), m->vertices.size());
  for (size_t i = 0; i < m->vertices.size(); ++i) {
    // The box is red on the right, the cylinder blue on the left; both stand on the ground.
    const Color want = m->vertices[i].x > 0 ? Color::Hex(0xff0000) : Color::Hex(0x0000ff);
    EXPECT_EQ(m->colors[i], want) << i;
    EXPECT_GE(m->vertices[i].y, -1e-4f);
  }
  EXPECT_NEAR(m->bounds().max.x, 11, 1e-4f);
  EXPECT_NEAR(m->bounds().min.x, -10.5f, 1e-4f);
}

TEST(StreetProps, EveryPropAndVariantStandsOnTheGroundWithinItsSize) {
  using models::StreetProp;
  for (int k = 0; k <= static_cast<int>(StreetProp::ParkedCar); ++k) {
    const auto kind = static_cast<StreetProp>(k);
    for (int v = 0; v < models::StreetPropVariants(kind); ++v) {
      SCOPED_TRACE(testing::Message() << models::StreetPropName(kind) << " variant " << v);
      auto m = models::StreetPropMesh(kind, v);
      ASSERT_TRUE(m->Valid());
      const Bounds& b = m->bounds();
      const Vector3 size = models::StreetPropSize(kind);
      // Rests on y = 0, neither floating nor sunk, and is no taller than its stated size.
      EXPECT_NEAR(b.min.y, 0, 0.01f);
      EXPECT_LE(b.max.y, size.y + 0.05f);
      // Lamp arms and tree crowns reach out above head height; the rest fits its footprint.
      if (kind != StreetProp::LampPost && kind != StreetProp::Tree && kind != StreetProp::TrafficLight) {
        EXPECT_LE(b.max.x - b.min.x, size.x + 0.05f);
        EXPECT_LE(b.max.z - b.min.z, size.z + 0.05f);
      }
    }
  }
}

TEST(StreetProps, TreeCrownsLeaveHeadRoomForTheChaseCamera) {
  // The camera rides a couple of metres up behind the bike, sometimes along a pavement.
  constexpr float kHeadRoom = 3;
  using models::StreetProp;
  for (int v = 0; v < models::StreetPropVariants(StreetProp::Tree); ++v) {
    SCOPED_TRACE(testing::Message() << "tree variant " << v);
    auto m = models::StreetPropMesh(StreetProp::Tree, v);
    for (const Vector3& p : m->vertices) {
      if (std::hypot(p.x, p.z) < 0.35f || p.y < 0.05f) continue;  // its trunk and the soil round it
      EXPECT_GE(p.y, kHeadRoom) << p.x << ", " << p.y << ", " << p.z;
    }
  }
}
