// The start container's look against its colliders: the shell and door cover the boxes the
// bike collides with and keep out of the space it stands in, the lamp lights the inside only,
// and the target sits proud of the door where it can be seen.
#include "models/container_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kestrel;

namespace {

bool Within(Vector3 p, Vector3 lo, Vector3 hi) {
  return p.x > lo.x && p.y > lo.y && p.z > lo.z && p.x < hi.x && p.y < hi.y && p.z < hi.z;
}

float Glow(const Mesh& m, size_t i) { return m.emissions[i].r + m.emissions[i].g + m.emissions[i].b; }

}  // namespace

TEST(ContainerModels, ShellCoversItsCollidersAndLeavesTheBikeRoom) {
  const Vector3 in = models::kContainerInside;
  const float w = models::kContainerWall;
  for (int level : {1, 2, 3, 8, 15}) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    const auto shell = models::ContainerShellMesh(models::ContainerPaint(level));
    ASSERT_TRUE(shell->Valid());
    const Bounds& b = shell->bounds();
    // The outer walls and roof reach the colliders' outer faces, and stick out no more than the frame does.
    EXPECT_LE(b.min.x, -(in.x / 2 + w) + 0.01f);
    EXPECT_GE(b.max.x, in.x / 2 + w - 0.01f);
    EXPECT_LE(b.min.z, -(in.z / 2 + w) + 0.01f);
    EXPECT_GE(b.max.y, in.y + w - 0.01f);
    EXPECT_NEAR(b.min.y, 0, 0.01f) << "it stands on the ground";
    EXPECT_LT(b.max.x, in.x / 2 + w + 0.15f);
    EXPECT_LT(b.max.y, in.y + w + 0.4f);
    // Ribs, floor and lamp stay at the walls; the middle is free for the bike and the camera.
    const Vector3 lo{-in.x / 2 + 0.08f, 0.05f, -in.z / 2 + 0.08f},
        hi{in.x / 2 - 0.08f, in.y - 0.2f, in.z / 2};
    for (const Vector3& p : shell->vertices)
      ASSERT_FALSE(Within(p, lo, hi))
          << "a part of the shell stands in the room at " << p.x << ", " << p.y << ", " << p.z;
  }
  EXPECT_NE(models::ContainerPaint(1), models::ContainerPaint(2)) << "neighbouring levels differ";
}

TEST(ContainerModels, TheLampLightsTheInsideAndNothingOutside) {
  const auto shell = models::ContainerShellMesh(models::ContainerPaint(1));
  const Vector3 in = models::kContainerInside;
  float nearFloor = 0, farFloor = 1e9f;
  for (size_t i = 0; i < shell->vertices.size(); ++i) {
    const Vector3 p = shell->vertices[i];
    const bool outside = std::fabs(p.x) > in.x / 2 + 0.02f || p.y > in.y + 0.02f || p.z < -in.z / 2 - 0.02f ||
                         p.z > in.z / 2 + 0.02f;
    if (outside) {
      EXPECT_EQ(Glow(*shell, i), 0) << "lit through the wall at " << p.x << ", " << p.y << ", " << p.z;
    }
    if (p.y < 0.05f && shell->normals[i].y > 0.5f) {
      if (std::fabs(p.x) < 0.5f && std::fabs(p.z) < 1) nearFloor = std::max(nearFloor, Glow(*shell, i));
      if (std::fabs(p.x) > 1.2f && p.z < -2.2f) farFloor = std::min(farFloor, Glow(*shell, i));
    }
  }
  EXPECT_GT(nearFloor, 0.1f) << "the floor under the lamp is lit";
  EXPECT_GT(nearFloor, farFloor * 1.5f) << "and the light falls off into the back corners";
}

TEST(ContainerModels, DoorFitsItsColliderAndTheTargetShowsOnItsInnerFace) {
  const auto door = models::ContainerDoorMesh(models::ContainerPaint(4));
  const auto target = models::ContainerTargetMesh();
  ASSERT_TRUE(door->Valid());
  ASSERT_TRUE(target->Valid());
  const Vector3 half = models::kContainerDoorSize * 0.5f;
  const Bounds& d = door->bounds();
  EXPECT_NEAR(d.min.x, -half.x, 0.01f);
  EXPECT_NEAR(d.max.x, half.x, 0.01f);
  EXPECT_NEAR(d.min.y, -half.y, 0.01f) << "it closes down to the floor";
  EXPECT_NEAR(d.max.y, half.y, 0.01f);
  EXPECT_LT(std::max(-d.min.z, d.max.z), 0.13f) << "only the locking bars stand off its faces";

  // In front of every part of the door behind it, and turned into the container.
  const Bounds& t = target->bounds();
  float doorFront = 1e9f;
  for (const Vector3& p : door->vertices)
    if (p.x > t.min.x && p.x < t.max.x && p.y > t.min.y && p.y < t.max.y)
      doorFront = std::min(doorFront, p.z);
  EXPECT_LT(models::kContainerTargetAt.z + t.max.z, doorFront);
  EXPECT_LT(t.max.x - t.min.x, models::kContainerDoorSize.x);
  for (const Vector3& n : target->normals) EXPECT_LT(n.z, -0.99f);
}

TEST(ContainerModels, StaysWithinItsTriangleBudget) {
  // It is in every level's first frame, drawn by a software renderer at about 0.2 us a triangle.
  const size_t triangles = (models::ContainerShellMesh(0x808080)->triangles.size() +
                            models::ContainerDoorMesh(0x808080)->triangles.size() +
                            models::ContainerTargetMesh()->triangles.size()) /
                           3;
  EXPECT_LE(triangles, 1500u);
}
