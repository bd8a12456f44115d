/*
 * Runs AI cars in a small physics world and checks how they follow waypoints, slow down, queue and
 * stop. Each test builds a Road, places cars and blockers on its centre line, then advances the
 * world in 0.02 s steps and reads the car's public state. Car settings a test changes are written
 * before the first step. Key input and the log live outside the world, so tests clear the one and
 * mark a position in the other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/input/input_feed.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "scenes/vehicle_models.h"
#include "vehicles/moving_ai_car.h"

using namespace kestrel;

namespace {

// Flat ground, a straight loop of waypoints along +z, and cars built by the real prefab.
struct Road {
  World w;
  GameObject* loop = nullptr;
  Road() {
    BuildScope b(w);
    for (int i = 0; i < 6; ++i) {
      GameObject& tile = w.CreateGameObject("Ground");
      // Each tile is 2 thick and centred at y = -1, so the driving surface is y = 0. The six
      // centres run from z = -50 to 200, which gives unbroken ground from -75 to 225.
      tile.transform().setPosition({0, -1, -50.0f + 50.0f * static_cast<float>(i)});
      tile.AddComponent<BoxCollider>().setSize({50, 2, 50});
    }
    loop = &w.CreateGameObject("Loop");
    for (int i = 0; i < 4; ++i) {
      GameObject& wp = w.CreateGameObject("WP" + std::to_string(i), &loop->transform());
      wp.setTag("Waypoint");
      // The waypoints sit at z = 40, 80, 120 and 160, well inside the ground.
      wp.transform().setPosition({0, 0.5f, 40.0f + 40.0f * static_cast<float>(i)});
    }
  }
  MovingAICar& Car(float z) {
    return *BuildCar(w, false, Color::Hex(0x2471a3), {0, 0.3f, z}, 0, loop).GetComponent<MovingAICar>();
  }
  GameObject& Blocker(float z, const char* tag) {
    BuildScope b(w);
    GameObject& go = w.CreateGameObject("Blocker");
    go.setTag(tag);
    go.transform().setPosition({0, 1, z});
    // Centred at y = 1 with height 2, the box stands on the ground; its near face is 0.25 before
    // z, so a blocker at 5.5 begins at 5.25.
    go.AddComponent<BoxCollider>().setSize({3, 2, 0.5f});
    return go;
  }
  void Advance(double s) {
    // The small tolerance stops rounding in the summed time from adding a step: Advance(0.2) is
    // ten steps, even if t ends a hair under 0.2.
    for (double t = 0; t < s - 1e-9; t += 0.02) w.Step(0.02);
  }
};

}  // namespace

TEST(MovingAICar, DrivesTowardsItsWaypointsAndCountsArrivals) {
  Road r;
  MovingAICar& car = r.Car(0);
  r.Advance(0.2);
  EXPECT_TRUE(car.Ismoving);
  EXPECT_EQ(car.waypoints.size(), 4u);
  r.Advance(6);
  const Rigidbody* rb = car.GetComponent<Rigidbody>();
  EXPECT_GT(car.transform().position().z, 20) << "drove forwards";
  EXPECT_GT(car.reachedWayPointCount, 0);
  EXPECT_LT(rb->velocity().magnitude(), 31) << "drag caps the speed";
}

TEST(MovingAICar, TwoWayLoopReversesAndStartsFromTheNamedWaypoint) {
  Road r;
  MovingAICar& car = r.Car(0);
  car.Istwoway = true;
  // Child 1 is WP1. Two-way order is WP3, WP2, WP1, WP0, so the start index moves from 1 to 2.
  car.OfferStartWaypoint(r.loop->transform().GetChild(1)->gameObject());  // as if seen first
  r.Advance(0.2);
  ASSERT_EQ(car.waypoints.size(), 4u);
  EXPECT_EQ(car.waypoints.front()->name(), "WP3");
  EXPECT_EQ(car.currentWaypoint, 2);  // WP1 in the reversed list
  EXPECT_EQ(car.initWayPoint, 2);
  EXPECT_EQ(car.targetIndex(), 2);
}

TEST(MovingAICar, SlowsBehindThePlayerAndRecovers) {
  Road r;
  MovingAICar& car = r.Car(0);
  GameObject& blocker = r.Blocker(5.5f, "Player");  // within the 5 m look-ahead of the bumper
  Rigidbody* rb = car.GetComponent<Rigidbody>();
  r.Advance(0.3);
  EXPECT_TRUE(car.Isslowdown);
  // Sampled after the first slowdown has been seen, so the difference below counts only the later
  // checks.
  const float before = rb->drag();
  r.Advance(1.0);  // four more checks
  // Four checks add 60; the tolerance of 16 also accepts one check more or fewer (45 or 75), as
  // the check timing need not line up with the sampling.
  EXPECT_NEAR(rb->drag() - before, 4 * 15, 16) << "15 more drag per check while blocked";
  r.w.Destroy(blocker);
  r.Advance(0.3);
  EXPECT_FALSE(car.Isslowdown);
  r.w.Step(0.02);
  EXPECT_NEAR(rb->drag(), rb->velocity().magnitude() / 10, 0.05) << "back to v / 10";
}

TEST(MovingAICar, StopPropagatesBackAlongAQueueAndReleases) {
  Road r;
  MovingAICar& front = r.Car(30);
  MovingAICar& back = r.Car(12);
  r.Blocker(60, "Untagged");  // a red light: the front car sees something within 50 m and stays
  front.IsRedSignal = true;
  r.w.Step(0.02);
  front.GetComponent<Rigidbody>()->setIsKinematic(true);
  // Only lines logged after this mark are searched, so output from the setup step cannot satisfy
  // the check.
  const size_t mark = LogSink::Count();
  r.Advance(0.3);
  EXPECT_TRUE(back.IsRedSignal);
  EXPECT_TRUE(back.GetComponent<Rigidbody>()->isKinematic());
  bool logged = false;
  for (const auto& l : LogSink::Since(mark)) logged |= l.text == " hitting ai";
  EXPECT_TRUE(logged);
  // The front car was stopped by hand, so both its flag and its kinematic state are undone by
  // hand; the back car must then recover unaided.
  front.IsRedSignal = false;
  front.GetComponent<Rigidbody>()->setIsKinematic(false);
  r.Advance(0.3);
  EXPECT_FALSE(back.IsRedSignal);
  EXPECT_FALSE(back.GetComponent<Rigidbody>()->isKinematic());
}

TEST(MovingAICar, ObstacleStopsTheCarForGood) {
  Road r;
  MovingAICar& car = r.Car(0);
  r.Blocker(9, "Obstacle");
  r.Advance(4);
  EXPECT_FALSE(car.Ismoving);
  EXPECT_LT(car.transform().position().z, 9);
  // Space is the player's FIRE key: it leaves the car stopped. The test hook has its own key.
  InputFeed::Key(KeyCode::Space, true);
  r.Advance(0.04);
  InputFeed::Key(KeyCode::Space, false);
  r.Advance(0.04);
  EXPECT_FALSE(car.Ismoving);
  InputFeed::Key(MovingAICar::kRestartKey, true);
  r.Advance(0.04);
  InputFeed::Key(MovingAICar::kRestartKey, false);
  EXPECT_TRUE(car.Ismoving);
  // Key state outlasts this test's world, so it is cleared for the tests that follow.
  InputFeed::Clear();
}

// The car's own engine source plays its loop near the car, with no Doppler bend.
TEST(MovingAICar, EngineLoopOnItsOwnSourceWithoutDoppler) {
  Road r;
  MovingAICar& car = r.Car(0);
  r.Advance(0.1);
  // A fatal check, because the lines below dereference the source.
  ASSERT_TRUE(car.Thisaudio);
  EXPECT_EQ(car.Thisaudio->clip, car.Vehiclesound);
  EXPECT_TRUE(car.Thisaudio->isPlaying());
  EXPECT_TRUE(car.Thisaudio->loop);
  EXPECT_EQ(car.Thisaudio->dopplerLevel, 0);
  EXPECT_EQ(car.Thisaudio->minDistance, 20);
  EXPECT_EQ(car.Thisaudio->maxDistance, 25);
}
