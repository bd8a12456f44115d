// A light two-wheeled vehicle in violent contacts: hitting a wall at speed, landing hard on
// thin triangle ground. Whatever happens, the body must stay finite, slow enough to be real
// and above the solid catch slab under the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "physics_fixture.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

constexpr float kSlabTop = -0.5f;  // the catch slab's top face, under the thin ground at y = 0

// A grid of triangles at y = 0 (thin, like level ground) over a thick static slab.
void GridGroundOverSlab(World& w, float half = 60, int cells = 24) {
  std::vector<Vector3> v;
  std::vector<int> idx;
  const float step = 2 * half / static_cast<float>(cells);
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) v.push_back({-half + step * static_cast<float>(x), 0, -half + step * static_cast<float>(z)});
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      const int a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
      idx.insert(idx.end(), {a, c, d, a, d, b});
    }
  {
    BuildScope scope(w);
    w.CreateGameObject("Ground").AddComponent<MeshCollider>().SetMesh(std::move(v), std::move(idx));
  }
  StaticBox(w, {0, kSlabTop - 2, 0}, {2 * half, 4, 2 * half}, "CatchSlab");
}

struct Bike {
  Rigidbody* rb = nullptr;
  WheelCollider* front = nullptr;
  WheelCollider* rear = nullptr;
  bool airborne() const { return !front->isGrounded() && !rear->isGrounded(); }
};

// 350 kg, a 0.4 x 0.6 x 1.8 m chassis and two wheels, pointing along +Z.
Bike BuildBike(World& w, Vector3 pos) {
  BuildScope scope(w);
  Bike bike;
  auto& go = w.CreateGameObject("Bike");
  go.transform().setPosition(pos);
  go.AddComponent<BoxCollider>().setSize({0.4f, 0.6f, 1.8f});
  bike.rb = &go.AddComponent<Rigidbody>();
  bike.rb->setMass(350);
  auto wheel = [&](const char* name, float z) {
    auto& wgo = w.CreateGameObject(name, &go.transform());
    wgo.transform().setLocalPosition({0, -0.2f, z});
    auto& wc = wgo.AddComponent<WheelCollider>();
    wc.radius = 0.33f;
    wc.mass = 15;
    wc.suspensionDistance = 0.2f;
    wc.suspensionSpring = 35000;
    wc.suspensionDamper = 3500;
    return &wc;
  };
  bike.front = wheel("Front", 0.7f);
  bike.rear = wheel("Rear", -0.7f);
  return bike;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Steps the world with the game's extra downforce while airborne, checking sane bounds each step.
void RunChecked(World& w, Bike& bike, double seconds, float throttle) {
  const int steps = static_cast<int>(seconds / kStep + 0.5);
  for (int i = 0; i < steps; ++i) {
    bike.rear->motorTorque = throttle;
    if (bike.airborne()) bike.rb->AddForce({0, -10000, 0});
    w.Step(kStep);
    const Vector3 p = bike.rb->position(), v = bike.rb->velocity(), av = bike.rb->angularVelocity();
    SCOPED_TRACE("step " + std::to_string(i));
    ASSERT_TRUE(Finite(p) && Finite(v) && Finite(av));
    ASSERT_LT(v.magnitude(), 100.0f);
    ASSERT_LT(av.magnitude(), 200.0f);
    ASSERT_GT(p.y, kSlabTop);
  }
}

}  // namespace

TEST(ViolentContact, BikeIntoAWallStaysSane) {
  struct Case {
    const char* name;
    float speed;  // m/s towards the wall
    float wallThickness;
  };
  for (Case k : {Case{"60 km/h, thick wall", 17, 2}, Case{"60 km/h, thin wall", 17, 0.2f},
                 Case{"110 km/h, thin wall", 30, 0.2f}}) {
    SCOPED_TRACE(k.name);
    World w;
    GridGroundOverSlab(w);
    StaticBox(w, {0, 3, 12 + k.wallThickness / 2}, {20, 6, k.wallThickness}, "Building");
    Bike bike = BuildBike(w, {0, 0.75f, 0});
    Advance(w, 1.0);
    bike.rb->setVelocity({0, 0, k.speed});
    RunChecked(w, bike, 4.0, 400);
    // The wall stopped it: nothing went through.
    EXPECT_LT(bike.rb->position().z, 12.0f);
  }
}

TEST(ViolentContact, HardLandingsOnThinGroundStaySane) {
  struct Case {
    const char* name;
    float fall;    // m/s downwards
    Vector3 spin;  // rad/s
    // A fast fall must not carry the body through the ground. A box that lands spinning and then
    // rolls over on a zero-thickness mesh can still sink through it slowly (one contact point per
    // step), which is what the catch slab is for; there only the sane bounds apply.
    bool staysOnGround;
  };
  for (Case k : {Case{"flat at 20 m/s", 20, {}, true}, Case{"flat at 40 m/s", 40, {}, true},
                 Case{"pitching at 20 m/s", 20, {40, 0, 0}, false},
                 Case{"tumbling at 18 m/s", 18, {75, 0, 20}, false}}) {
    SCOPED_TRACE(k.name);
    World w;
    GridGroundOverSlab(w);
    Bike bike = BuildBike(w, {0, 2.5f, 0});
    bike.rb->setVelocity({0, -k.fall, 6});
    bike.rb->setAngularVelocity(k.spin);
    RunChecked(w, bike, 3.0, 0);
    if (k.staysOnGround) {
      EXPECT_GT(bike.rb->position().y, -0.05f) << "came to rest under the ground";
    }
  }
}

// A suspension far stiffer than the body (or a wheel that goes from extended to bottomed out in
// one step) must not fling the body: the load is bounded by what the body can take in a step.
TEST(ViolentContact, StiffSuspensionLandingIsBounded) {
  struct Case {
    const char* name;
    float spring, damper;
  };
  for (Case k : {Case{"usual", 35000, 3500}, Case{"stiff damper", 35000, 5e5f}, Case{"stiff spring", 5e7f, 3500}}) {
    SCOPED_TRACE(k.name);
    World w;
    GridGroundOverSlab(w);
    Bike bike = BuildBike(w, {0, 1.5f, 0});
    for (WheelCollider* wc : {bike.front, bike.rear}) {
      wc->suspensionSpring = k.spring;
      wc->suspensionDamper = k.damper;
    }
    bike.rb->setVelocity({0, -12, 0});
    float maxUp = 0;
    for (int i = 0; i < 100; ++i) {
      w.Step(kStep);
      ASSERT_TRUE(Finite(bike.rb->velocity()));
      maxUp = std::max(maxUp, bike.rb->velocity().y);
    }
    // Bouncing back faster than it came in would be energy from nowhere.
    EXPECT_LT(maxUp, 13.0f);
    EXPECT_GT(bike.rb->position().y, -0.05f);
  }
}

// Where the game's bike ended up after tunnelling: under the thin ground, sunk into the slab and
// still falling, wheels starting below the ground. It may stay stuck, but it must stay sane.
TEST(ViolentContact, BodySunkIntoTheCatchSlabStaysSane) {
  World w;
  GridGroundOverSlab(w);
  Bike bike = BuildBike(w, {0, kSlabTop + 0.1f, 0});
  bike.rb->setVelocity({0, -18, 8});
  bike.rb->setAngularVelocity({30, 0, 0});
  const int steps = 100;
  for (int i = 0; i < steps; ++i) {
    bike.rear->motorTorque = 400;
    if (bike.airborne()) bike.rb->AddForce({0, -10000, 0});
    w.Step(kStep);
    const Vector3 p = bike.rb->position(), v = bike.rb->velocity();
    SCOPED_TRACE("step " + std::to_string(i));
    ASSERT_TRUE(Finite(p) && Finite(v) && Finite(bike.rb->angularVelocity()));
    ASSERT_LT(v.magnitude(), 100.0f);
    ASSERT_GT(p.y, kSlabTop - 2);
    ASSERT_LT(p.magnitude(), 1000.0f);
  }
}

// A state that is already broken (as game code or a bad collision could leave it) is reported
// once and the body's velocities are reset, rather than fed to the broadphase.
TEST(ViolentContact, NonFiniteVelocityIsResetWithOneError) {
  World w;
  GridGroundOverSlab(w);
  Bike bike = BuildBike(w, {0, 0.75f, 0});
  Advance(w, 0.5);
  const size_t mark = LogSink::Count();
  bike.rb->setVelocity({std::nanf(""), 0, 0});
  bike.rb->setAngularVelocity({0, INFINITY, 0});
  Advance(w, 0.5);
  bike.rb->setVelocity({0, std::nanf(""), 0});
  Advance(w, 0.5);
  int errors = 0;
  for (const LogLine& l : LogSink::Since(mark))
    if (l.level == LogLevel::Error) {
      ++errors;
      EXPECT_NE(l.text.find("Bike"), std::string::npos) << l.text;
    }
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(Finite(bike.rb->velocity()));
  EXPECT_TRUE(Finite(bike.rb->position()));
  EXPECT_GT(bike.rb->position().y, 0.0f);
}
