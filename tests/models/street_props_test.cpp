#include <gtest/gtest.h>

#include <cmath>

#include "models/street_props.h"

using namespace kestrel;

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
