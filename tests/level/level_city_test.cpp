#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "level/city.h"
#include "level/level_city.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"

using namespace kestrel;

namespace {

// A world-space box: what a collider of the city takes up.
struct Footprint {
  Vector3 min, max;
};

Footprint WorldBox(const BoxCollider& box) {
  const Transform& t = box.transform();
  Footprint f{Vector3{1e9f, 1e9f, 1e9f}, Vector3{-1e9f, -1e9f, -1e9f}};
  const Vector3 h = box.size() * 0.5f;
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        const Vector3 p = t.TransformPoint(box.center() + Vector3{sx * h.x, sy * h.y, sz * h.z});
        f.min = Vector3::Min(f.min, p);
        f.max = Vector3::Max(f.max, p);
      }
  return f;
}

// Metres from a span to the nearest road centre line across it (roads run every 60 m).
float RoadClearance(float lo, float hi) {
  float clear = 1e9f;
  for (float road = std::floor(lo / 60.0f) * 60.0f - 60.0f; road <= hi + 60.0f; road += 60.0f)
    clear = std::min(clear, lo <= road && road <= hi ? 0.0f : std::min(std::fabs(lo - road), std::fabs(hi - road)));
  return clear;
}

struct BuiltCity {
  World w;
  GameObject* city = nullptr;
  GameObject* level = nullptr;

  explicit BuiltCity(const LevelSpec& spec) {
    BuildScope b(w);
    city = &w.CreateGameObject("City");
    level = &w.CreateGameObject("Level");
    level->SetActive(false);
    auto& c = level->AddComponent<LevelCity>();
    c.spec = spec;
    c.city = city;
  }
  LevelCity& component() const { return *level->GetComponent<LevelCity>(); }
  // The colliders of the blocks (buildings and landmarks), leaving out the world's edge and the
  // street's lamp posts and trees.
  std::vector<BoxCollider*> blockColliders() const {
    std::vector<BoxCollider*> out;
    GameObject* built = component().built();
    if (!built) return out;
    for (Transform* child : built->transform().children()) {
      if (child->gameObject().name() == "EdgeWalls" || child->gameObject().name() == "StreetPosts") continue;
      for (BoxCollider* box : child->gameObject().GetComponentsInChildren<BoxCollider>()) out.push_back(box);
    }
    return out;
  }
};

}  // namespace

// Switching a level on raises its own city; switching it off takes every piece away again,
// so only the played level's buildings and colliders exist.
TEST(LevelCity, ALevelsCityStandsWhileItIsOnAndGoesWithIt) {
  LevelSpec spec;
  spec.city.landmarks.push_back({"clock_tower", 90, 90});
  BuiltCity c(spec);
  c.w.Step(0.02);
  const size_t before = c.w.AllObjects().size();
  EXPECT_EQ(c.component().built(), nullptr);

  for (int round = 0; round < 2; ++round) {
    c.level->SetActive(true);
    GameObject* built = c.component().built();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(&built->transform().parent()->gameObject(), c.city);
    EXPECT_GT(c.blockColliders().size(), 50u);
    EXPECT_NE(c.w.Find("City/Blocks_Level_0/Landmark"), nullptr);
    EXPECT_NE(c.w.Find("City/Blocks_Level_0/EdgeWalls"), nullptr);
    c.level->SetActive(false);
    EXPECT_EQ(c.component().built(), nullptr);
    c.w.Step(0.02);
    EXPECT_EQ(c.w.AllObjects().size(), before) << "round " << round << ": nothing of the city is left behind";
  }
}

// For every shipped level: roads and pavements stay free, nothing stands on a place the level
// uses, the landmarks are there, and no two levels share a layout.
TEST(LevelCity, ShippedLevelsKeepTheirStreetsAndPlacesFreeAndDifferInShape) {
  std::set<std::vector<std::tuple<int, int, int>>> layouts;
  for (const LevelSpec& spec : GameLevels()) {
    SCOPED_TRACE("level " + std::to_string(spec.number));
    BuiltCity c(spec);
    c.level->SetActive(true);
    const std::vector<BoxCollider*> boxes = c.blockColliders();
    ASSERT_FALSE(boxes.empty());
    const std::vector<Vector3> keep = spec.KeyPoints();
    std::vector<std::tuple<int, int, int>> layout;
    for (BoxCollider* box : boxes) {
      const Footprint f = WorldBox(*box);
      const float clear = std::min(RoadClearance(f.min.x, f.max.x), RoadClearance(f.min.z, f.max.z));
      EXPECT_GE(clear, 15.0f)
          << box->gameObject().name() << " reaches into a road at " << f.min.x << ".." << f.max.x << ", "
          << f.min.z << ".." << f.max.z;
      for (const Vector3& p : keep)
        EXPECT_FALSE(p.x > f.min.x && p.x < f.max.x && p.z > f.min.z && p.z < f.max.z)
            << box->gameObject().name() << " stands on (" << p.x << ", " << p.z << ")";
      layout.emplace_back(static_cast<int>(f.min.x), static_cast<int>(f.min.z), static_cast<int>(f.max.y));
    }
    std::sort(layout.begin(), layout.end());
    EXPECT_TRUE(layouts.insert(layout).second) << "the same layout as an earlier level";
    size_t landmarks = 0;
    for (Transform* child : c.component().built()->transform().children())
      landmarks += child->gameObject().name() == "Landmark";
    EXPECT_EQ(landmarks, spec.city.landmarks.size());
  }
}

// Whatever the edge looks like, riding straight out from the middle meets it before the
// ground ends.
TEST(LevelCity, EveryKindOfEdgeStopsTheRideInsideTheGround) {
  for (const std::string& kind : EdgeKinds()) {
    SCOPED_TRACE(kind);
    World w;
    BuildScope b(w);
    GameObject& root = w.CreateGameObject("Root");
    BuildEdge(w, root.transform(), kind, LookSpec{});
    std::vector<Footprint> walls;
    for (BoxCollider* box : root.GetComponentsInChildren<BoxCollider>()) walls.push_back(WorldBox(*box));
    for (Vector3 dir : {Vector3{1, 0, 0}, Vector3{-1, 0, 0}, Vector3{0, 0, 1}, Vector3{0, 0, -1}}) {
      // The ride at wheel height from the middle outwards, into something too tall to jump.
      const Vector3 from{0, 1.0f, 0}, end = dir * (kGroundHalf - 0.5f) + Vector3{0, 1.0f, 0};
      const Vector3 lo = Vector3::Min(from, end), hi = Vector3::Max(from, end);
      bool stopped = false;
      for (const Footprint& f : walls)
        stopped |= lo.x <= f.max.x && hi.x >= f.min.x && lo.z <= f.max.z && hi.z >= f.min.z && f.min.y <= 1.0f &&
                   f.max.y >= 2.5f;
      EXPECT_TRUE(stopped) << dir.x << ", " << dir.z;
    }
  }
}
