#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "physics_fixture.h"

using namespace kestrel;
using namespace kestrel::test;

TEST(Body, FreeFallMatchesHalfGTSquared) {
  World w;
  Rigidbody& rb = Box(w, {0, 100, 0}, {1, 1, 1});
  Advance(w, 2.0);
  const float t = 2.0f;
  // The integrator is semi-implicit Euler: within one step's worth of the analytic drop.
  float drop = 100 - rb.transform().position().y;
  EXPECT_NEAR(drop, 0.5f * 9.81f * t * t, 9.81f * t * 0.02f + 0.01f);
  EXPECT_NEAR(rb.velocity().y, -9.81f * t, 0.01f);
}

TEST(Body, DragIsPerStepDamping) {
  World w;
  Rigidbody& rb = Box(w, {0, 10, 0}, {1, 1, 1});
  rb.setUseGravity(false);
  rb.setDrag(2);
  rb.setAngularDrag(0);
  rb.setVelocity({10, 0, 0});
  w.Step(kStep);
  EXPECT_NEAR(rb.velocity().x, 10 / (1 + 2 * 0.02f), 1e-4f);
}

TEST(Body, TimeScaleZeroStopsTheSimulation) {
  World w;
  Rigidbody& rb = Box(w, {0, 10, 0}, {1, 1, 1});
  w.time().timeScale = 0;
  Advance(w, 1.0);
  EXPECT_FLOAT_EQ(rb.transform().position().y, 10);
  EXPECT_FLOAT_EQ(rb.velocity().y, 0);
}

struct RestCase {
  const char* name;
  int shape;  // 0 box, 1 sphere, 2 capsule
  float restY;
};

class RestsOnGround : public ::testing::TestWithParam<RestCase> {};

TEST_P(RestsOnGround, SettlesAtItsHalfHeight) {
  World w;
  Ground(w);
  GameObject* go;
  {
    BuildScope b(w);
    go = &w.CreateGameObject("Thing");
    go->transform().setPosition({3, 2, -4});
    switch (GetParam().shape) {
      case 0: go->AddComponent<BoxCollider>().setSize({1, 0.5f, 2}); break;
      case 1: go->AddComponent<SphereCollider>().setRadius(0.3f); break;
      default: go->AddComponent<CapsuleCollider>().setDirection(2); break;  // lying along Z: rests on radius 0.5
    }
    go->AddComponent<Rigidbody>().setMass(10);
  }
  Advance(w, 4.0);
  auto* rb = go->GetComponent<Rigidbody>();
  EXPECT_NEAR(go->transform().position().y, GetParam().restY, 0.03f);
  EXPECT_LT(rb->velocity().magnitude(), 0.05f);
  EXPECT_NEAR(go->transform().position().x, 3, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RestsOnGround,
                         ::testing::Values(RestCase{"box", 0, 0.25f}, RestCase{"sphere", 1, 0.3f},
                                           RestCase{"capsule", 2, 0.5f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Body, KinematicBodyIsPushedByNothingAndFollowsItsTransform) {
  World w;
  Ground(w);
  Rigidbody& wall = Box(w, {0, 1, 0}, {1, 2, 4}, 1, "Kinematic");
  wall.setIsKinematic(true);
  Rigidbody& ball = Box(w, {-3, 1, 0}, {0.5f, 0.5f, 0.5f}, 50, "Ball");
  ball.setUseGravity(false);
  ball.setVelocity({10, 0, 0});
  Advance(w, 1.0);
  EXPECT_NEAR(wall.transform().position().x, 0, 1e-5f);
  EXPECT_NEAR(wall.transform().position().y, 1, 1e-5f);
  EXPECT_LT(ball.transform().position().x, -0.5f);  // stopped or bounced by the wall

  // Moving the kinematic body sweeps the ball ahead of it.
  Rigidbody& pushed = Box(w, {3, 0.26f, 0}, {0.5f, 0.5f, 0.5f}, 1, "Pushed");
  for (int i = 0; i < 100; ++i) {
    wall.MovePosition(wall.position() + Vector3{0.05f, 0, 0});
    w.Step(kStep);
  }
  EXPECT_NEAR(wall.transform().position().x, 5, 1e-3f);
  EXPECT_GT(pushed.transform().position().x, 5.4f);
}

TEST(Body, TeleportByTransformKeepsVelocity) {
  World w;
  Rigidbody& rb = Box(w, {0, 50, 0}, {1, 1, 1});
  rb.setUseGravity(false);
  rb.setVelocity({1, 0, 0});
  w.Step(kStep);
  rb.transform().setPosition({100, 50, 0});
  w.Step(kStep);
  EXPECT_NEAR(rb.transform().position().x, 100.02f, 1e-3f);
  EXPECT_NEAR(rb.velocity().x, 1, 1e-5f);
}

TEST(Body, ConstraintsFreezeAxes) {
  World w;
  Rigidbody& rb = Box(w, {0, 10, 0}, {1, 1, 1});
  rb.setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  rb.AddTorque({0, 100, 0}, ForceMode::Impulse);
  rb.AddForce({5, 0, 0}, ForceMode::VelocityChange);
  Advance(w, 1.0);
  EXPECT_NEAR(rb.transform().position().y, 10, 1e-4f);
  EXPECT_NEAR(rb.transform().position().x, 5, 0.05f);
  EXPECT_NEAR(rb.angularVelocity().magnitude(), 0, 1e-5f);
}

TEST(Body, FrozenRotationIsAboutTheBodysOwnAxes) {
  // Turned a quarter about y, the body's own z axis lies along the world's x axis.
  World w;
  Rigidbody& rb = Box(w, {0, 10, 0}, {0.5f, 1.2f, 2.2f}, 350);
  rb.transform().setRotation(Quaternion::Euler(0, 90, 0));
  rb.setUseGravity(false);
  rb.setAngularDrag(0);
  rb.setConstraints(RigidbodyConstraints::FreezeRotationZ);
  w.Step(kStep);
  rb.AddTorque({100, 0, 0}, ForceMode::Impulse);  // about its own z: frozen
  w.Step(kStep);
  EXPECT_NEAR(rb.angularVelocity().magnitude(), 0, 1e-5f);
  rb.AddTorque({0, 0, 100}, ForceMode::Impulse);  // about its own x: free
  rb.AddTorque({0, 0, 5}, ForceMode::VelocityChange);
  w.Step(kStep);
  EXPECT_GT(std::fabs(rb.angularVelocity().z), 5.5f);
  EXPECT_NEAR(rb.angularVelocity().x, 0, 1e-4f);
}

TEST(Body, FrozenRollNeverThrowsTheBodyOffAWall) {
  // A long, narrow body with a low centre of mass and its roll frozen (as a bike rides),
  // spinning and sliding into a wall. Once a frozen axis was a world axis, and at these
  // headings the turned, uneven inertia let a glancing contact throw it back at twice its speed.
  struct Case {
    float yaw;
    Vector3 start, velocity, spin;
  };
  for (const Case& c : {Case{157.0f, {0.526f, 1.274f, 0}, {8.32f, 0.62f, -2.45f}, {0.79f, 5.0f, -1.17f}},
                        Case{273.7f, {-0.25f, 1.488f, 0}, {6.06f, -0.6f, -1.59f}, {2.91f, -2.63f, -2.88f}}}) {
    World w;
    Ground(w);
    StaticBox(w, {3, 2, 0}, {1, 4, 40});
    Rigidbody& rb = Box(w, c.start, {0.5f, 1.2f, 2.2f}, 350, "Bike");
    rb.transform().setRotation(Quaternion::Euler(0, c.yaw, 0));
    rb.setCenterOfMass({0, -0.6f, 0});
    rb.setConstraints(RigidbodyConstraints::FreezeRotationZ);
    w.Step(kStep);
    rb.setVelocity(c.velocity);
    rb.setAngularVelocity(c.spin);
    float fastest = 0;
    for (int i = 0; i < 150; ++i) {
      w.Step(kStep);
      fastest = std::max(fastest, rb.velocity().magnitude());
    }
    // The spin's energy may turn into some speed (about 2.5 m/s at most here), never more.
    EXPECT_LT(fastest, c.velocity.magnitude() + 3) << "heading " << c.yaw;
  }
}

TEST(Body, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float expectDv;  // for 10 N-ish applied once to a 2 kg body over one 0.02 s step
  };
  for (Case c : {Case{ForceMode::Force, 10 * 0.02f / 2}, Case{ForceMode::Acceleration, 10 * 0.02f},
                 Case{ForceMode::Impulse, 10 / 2.0f}, Case{ForceMode::VelocityChange, 10}}) {
    World w;
    Rigidbody& rb = Box(w, {0, 10, 0}, {1, 1, 1}, 2);
    rb.setUseGravity(false);
    rb.setAngularDrag(0);
    w.Step(kStep);
    rb.AddForce({10, 0, 0}, c.mode);
    w.Step(kStep);
    EXPECT_NEAR(rb.velocity().x, c.expectDv, 1e-4f) << static_cast<int>(c.mode);
  }
}

TEST(Body, CenterOfMassFollowsCollidersUntilSet) {
  World w;
  GameObject* go;
  {
    BuildScope b(w);
    go = &w.CreateGameObject("Dumbbell");
    go->transform().setPosition({0, 20, 0});
    go->AddComponent<Rigidbody>();
    auto& a = w.CreateGameObject("A", &go->transform());
    a.transform().setLocalPosition({2, 0, 0});
    a.AddComponent<BoxCollider>();
    auto& c = w.CreateGameObject("B", &go->transform());
    c.transform().setLocalPosition({0, 0, 0});
    c.AddComponent<BoxCollider>();
  }
  auto* rb = go->GetComponent<Rigidbody>();
  w.Step(kStep);
  EXPECT_NEAR(rb->centerOfMass().x, 1, 1e-5f);
  rb->setCenterOfMass({0, -0.5f, 0});
  w.Step(kStep);
  EXPECT_NEAR(rb->centerOfMass().y, -0.5f, 1e-5f);
  EXPECT_NEAR(rb->worldCenterOfMass().y, rb->transform().position().y - 0.5f, 1e-4f);
  // Spinning about the centre of mass: that point moves with the body's linear velocity.
  rb->setUseGravity(false);
  rb->setVelocity({});
  rb->setAngularVelocity({0, 0, 3});
  EXPECT_NEAR((rb->GetPointVelocity(rb->worldCenterOfMass())).magnitude(), 0, 1e-4f);
}

TEST(Body, SleepAndWake) {
  World w;
  Ground(w);
  Rigidbody& rb = Box(w, {0, 0.5f, 0}, {1, 1, 1});
  Advance(w, 4.0);
  EXPECT_TRUE(rb.IsSleeping());
  rb.AddForce({0, 500, 0});
  EXPECT_FALSE(rb.IsSleeping());
  w.Step(kStep);
  EXPECT_GT(rb.velocity().y, 1);
}

TEST(Body, AddedAndDestroyedMidRun) {
  World w;
  Ground(w);
  Rigidbody& first = Box(w, {0, 0.5f, 0}, {1, 1, 1}, 1, "First");
  Advance(w, 0.5);
  Rigidbody& second = Box(w, {5, 3, 0}, {1, 1, 1}, 1, "Second");
  Ref<Rigidbody> firstRef(first);
  w.Destroy(first.gameObject());
  Advance(w, 2.0);
  EXPECT_FALSE(firstRef);
  EXPECT_NEAR(second.transform().position().y, 0.5f, 0.03f);
  EXPECT_EQ(PhysicsSystem::Of(w).counts().bodies, 1);
  // The destroyed body is gone from queries too.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 10));
  EXPECT_EQ(hit.gameObject()->name(), "Ground");
  // A disabled collider leaves the world; enabling it brings it back.
  auto* box = second.GetComponent<BoxCollider>();
  box->setEnabled(false);
  EXPECT_FALSE(Physics::Raycast({5, 5, 0}, Vector3::down(), hit, 10) && hit.gameObject()->name() == "Second");
  box->setEnabled(true);
  ASSERT_TRUE(Physics::Raycast({5, 5, 0}, Vector3::down(), hit, 10));
  EXPECT_EQ(hit.rigidbody, &second);
}

TEST(Body, BadMeshIsRefusedWithAnError) {
  World w;
  BuildScope b(w);
  auto& go = w.CreateGameObject("BadMesh");
  auto& mc = go.AddComponent<MeshCollider>();
  mc.SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
  EXPECT_STREQ(mc.MeshError(), "an index is out of range");
  mc.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1});
  EXPECT_STREQ(mc.MeshError(), "the index count is not a multiple of 3");
  mc.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
  EXPECT_EQ(mc.MeshError(), nullptr);
}

TEST(Body, InterpolationSmoothsFramesBetweenSteps) {
  World w;
  Rigidbody& smooth = Box(w, {0, 10, 0}, {1, 1, 1}, 1, "Smooth");
  Rigidbody& plain = Box(w, {0, 10, 5}, {1, 1, 1}, 1, "Plain");
  for (Rigidbody* rb : {&smooth, &plain}) {
    rb->setUseGravity(false);
    rb->setAngularDrag(0);
    rb->setVelocity({1, 0, 0});
  }
  smooth.setInterpolation(RigidbodyInterpolation::Interpolate);
  w.Step(0.02);
  float lastSmooth = smooth.transform().position().x;
  for (int frame = 0; frame < 20; ++frame) {
    w.Step(0.01);  // half a physics step per frame
    const float x = smooth.transform().position().x;
    // One step behind the simulation, moving every frame by the frame's share.
    EXPECT_NEAR(x, static_cast<float>(w.time().time) - 0.02f, 1e-4f) << frame;
    EXPECT_NEAR(x - lastSmooth, 0.01f, 1e-4f) << frame;
    lastSmooth = x;
    EXPECT_NEAR(smooth.position().x, static_cast<float>(w.time().fixedTime), 1e-4f);
    EXPECT_NEAR(plain.transform().position().x, static_cast<float>(w.time().fixedTime), 1e-4f);
  }
}

