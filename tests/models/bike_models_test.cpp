// The catalogue's bikes and their rider: every bike stands on its tyres facing +Z inside a
// bike's footprint and triangle budget, its moving parts hang where the riding model turns
// them, and the rider's hands and feet land on grips and pegs.
#include "models/bike_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "models/display_models.h"
#include "models/rider_models.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel {
namespace {

std::vector<const Transform*> Tree(const Transform& root) {
  std::vector<const Transform*> all, open{&root};
  while (!open.empty()) {
    const Transform* t = open.back();
    open.pop_back();
    all.push_back(t);
    for (const Transform* c : t->children()) open.push_back(c);
  }
  return all;
}

const Transform* Find(const Transform& root, const std::string& name) {
  for (const Transform* t : Tree(root))
    if (t->gameObject().name() == name) return t;
  return nullptr;
}

bool Under(const Transform* t, const Transform* ancestor) {
  for (; t; t = t->parent())
    if (t == ancestor) return true;
  return false;
}

struct Look {
  Bounds box{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
  size_t triangles = 0;
};

// Every vertex the model draws, in world space.
Look Measure(const Transform& root) {
  Look look;
  for (const Transform* t : Tree(root)) {
    const MeshRenderer* r = t->gameObject().GetComponent<MeshRenderer>();
    if (!r || !r->mesh) continue;
    look.triangles += r->mesh->triangles.size() / 3;
    for (const Vector3& v : r->mesh->vertices) {
      const Vector3 p = t->TransformPoint(v);
      look.box.min = {std::min(look.box.min.x, p.x), std::min(look.box.min.y, p.y),
                      std::min(look.box.min.z, p.z)};
      look.box.max = {std::max(look.box.max.x, p.x), std::max(look.box.max.y, p.y),
                      std::max(look.box.max.z, p.z)};
    }
  }
  return look;
}

// The lowest point of what `t` and its children draw.
float Lowest(const Transform& t) { return Measure(t).box.min.y; }

class BikeModels : public ::testing::Test {
 protected:
  GameObject& Build(const ShopItem& bike) {
    BuildScope scope(world);
    return BuildBikeModel(bike, nullptr);
  }
  World world;
};

TEST_F(BikeModels, EveryCatalogueBikeStandsOnItsTyresFacingForwardWithinItsFootprintAndBudget) {
  const ShopCatalog bikes = ShopCatalog::Bikes();
  ASSERT_FALSE(bikes.items.empty());
  for (const ShopItem& item : bikes.items) {
    SCOPED_TRACE(item.name + " (" + item.look.style + ")");
    const Transform& root = Build(item).transform();
    const Look look = Measure(root);
    EXPECT_LE(look.triangles, models::kBikeTriangleBudget);
    EXPECT_NEAR(look.box.min.y, 0, 0.01f) << "the tyres touch the ground, nothing reaches below it";
    EXPECT_LT(look.box.max.y, 1.5f);
    EXPECT_LT(look.box.max.x - look.box.min.x, 1.0f) << "bars and mirrors stay a bike's width";
    const float length = item.look.wheelbase + 2 * models::kBikeTyreRadius;
    EXPECT_GT(look.box.max.z - look.box.min.z, length - 0.03f);
    EXPECT_LT(look.box.max.z - look.box.min.z, length + 0.6f);

    // The moving parts, each drawn, where the riding model looks for them.
    const Transform* body = Find(root, models::kBikeBodyName);
    const Transform* steer = Find(root, models::kBikeSteerName);
    const Transform* fork = Find(root, models::kFrontForkName);
    const Transform* front = Find(root, models::kFrontWheelName);
    const Transform* back = Find(root, models::kBackWheelName);
    const Transform* lamp = Find(root, models::kBrakeLightName);
    ASSERT_TRUE(body && steer && fork && front && back && lamp);
    ASSERT_TRUE(Find(root, models::kFrontAxleName) && Find(root, models::kBackAxleName));
    for (const Transform* drawn : {body, steer, fork, front, back})
      EXPECT_TRUE(drawn->gameObject().GetComponent<MeshRenderer>()) << drawn->gameObject().name();
    EXPECT_TRUE(Under(steer, body));
    EXPECT_TRUE(Under(front, fork));
    EXPECT_FALSE(Under(front, body)) << "the wheels ride the suspension, not the leaning body";
    EXPECT_FALSE(Under(back, body));
    // Facing +Z: the front wheel and the bars ahead, the tail lamp at the back.
    EXPECT_NEAR(front->position().z, item.look.wheelbase / 2, 1e-4f);
    EXPECT_NEAR(back->position().z, -item.look.wheelbase / 2, 1e-4f);
    EXPECT_GT(steer->position().z, 0);
    EXPECT_LT(lamp->position().z, -item.look.wheelbase / 2 + 0.1f);
    // (The rake turns the front tyre's corners a little off the bottom.)
    EXPECT_NEAR(Lowest(*front), 0, 0.01f);
    EXPECT_NEAR(Lowest(*back), 0, 0.005f);
  }
}

// The fork turns about the steering axis, which runs through the front axle: a full lock
// leaves the wheel's centre where it was and its tyre on the ground.
TEST_F(BikeModels, SteeringTurnsTheFrontWheelAboutItsOwnAxle) {
  for (const char* style : {"sport", "naked", "dirt", "cruiser", "scooter"}) {
    SCOPED_TRACE(style);
    ShopItem bike;
    bike.name = style;
    bike.look.style = style;
    const Transform& root = Build(bike).transform();
    Transform* fork = const_cast<Transform*>(Find(root, models::kFrontForkName));
    Transform* steer = const_cast<Transform*>(Find(root, models::kBikeSteerName));
    const Transform* wheel = Find(root, models::kFrontWheelName);
    ASSERT_TRUE(fork && steer && wheel);
    const Vector3 centre = wheel->position();
    // The steering axis of the bars passes through the wheel's centre too.
    const Vector3 axis = steer->TransformDirection(Vector3::up());
    const Vector3 toWheel = centre - steer->position();
    EXPECT_LT((toWheel - axis * Vector3::Dot(toWheel, axis)).magnitude(), 1e-3f);
    for (float lock : {-30.0f, 30.0f}) {
      fork->setLocalRotation(fork->localRotation() * Quaternion::AngleAxis(lock, Vector3::up()));
      EXPECT_LT((wheel->position() - centre).magnitude(), 1e-4f);
      EXPECT_LT(Lowest(*wheel), 0.03f);
      EXPECT_GT(Lowest(*wheel), -0.06f) << "a turned wheel leans with the rake but stays about on the ground";
      fork->setLocalRotation(fork->localRotation() * Quaternion::AngleAxis(-lock, Vector3::up()));
    }
  }
}

// Styles are told apart by shape: the chopper is long and low, the dirt bike tall, the sport
// bike low at the bars.
TEST_F(BikeModels, StylesHaveTheirOwnSilhouettes) {
  auto seatOf = [](const char* style) {
    ShopItemLook look;
    look.style = style;
    return models::BikeSeatOf(look);
  };
  const models::BikeSeat sport = seatOf("sport"), naked = seatOf("naked"), dirt = seatOf("dirt"),
                         cruiser = seatOf("cruiser"), scooter = seatOf("scooter");
  EXPECT_GT(dirt.seat.y, naked.seat.y + 0.08f);
  EXPECT_LT(cruiser.seat.y, naked.seat.y - 0.08f);
  EXPECT_GT(cruiser.rightPeg.z, cruiser.seat.z + 0.3f) << "feet forward";
  EXPECT_LT(sport.rightGrip.y, naked.rightGrip.y - 0.08f) << "clip-ons";
  EXPECT_GT(sport.leanDeg, naked.leanDeg + 10);
  EXPECT_GT(scooter.rightPeg.z, scooter.seat.z + 0.2f) << "feet on the floor ahead of the seat";
  ShopItemLook unknown;
  unknown.style = "hover";
  EXPECT_EQ(models::BikeStyleOf(unknown), models::BikeStyle::Naked);
}

// Knees and elbows bend so that a foot or a hand lands at the reach asked for, whatever the
// bike; the figure stays within what one level frame can afford beside its bike.
TEST_F(BikeModels, RiderLimbsReachTheirGoalsAndTheFigureFitsItsBudget) {
  ShopItemLook look;
  look.style = "sport";
  for (float reach : {0.45f, 0.55f, 0.7f}) {
    SCOPED_TRACE(reach);
    const models::RiderMeshes rider = models::BuildRiderMeshes(look, reach, reach);
    for (const auto& limb : {rider.legs[1], rider.arms[1]}) {
      ASSERT_TRUE(limb && limb->Valid());
      float lowest = 0, nearestToGoal = 1e9f;
      for (const Vector3& v : limb->vertices) {
        lowest = std::min(lowest, v.y);
        nearestToGoal = std::min(nearestToGoal, (v - Vector3{0, -reach, 0}).magnitude());
      }
      EXPECT_LT(nearestToGoal, 0.08f) << "the limb ends at its goal";
      EXPECT_LT(lowest, -reach);
      EXPECT_GT(lowest, -reach - 0.2f) << "and not far past it";
    }
  }
  const models::RiderMeshes rider = models::BuildRiderMeshes(look, 0.5f, 0.55f);
  size_t riderTriangles = 0;
  for (const auto& mesh :
       {rider.pelvis, rider.torso, rider.head, rider.legs[0], rider.legs[1], rider.arms[0], rider.arms[1]})
    riderTriangles += mesh->triangles.size() / 3;
  EXPECT_LE(riderTriangles, models::kRiderTriangleBudget);
}

}  // namespace
}  // namespace kestrel
