#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/physics.h"
#include "physics_fixture.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {
constexpr float g = 9.81f;

// A car settled on a flat ground at the origin, pointing along +Z.
struct CarScene {
  World w;
  Car car;
  explicit CarScene(const CarSettings& s = {}) {
    Ground(w);
    car = BuildCar(w, {0, 0.8f, 0}, s);
    Advance(w, 2.0);
  }
};
}  // namespace

TEST(WheelFrictionCurve, MatchesTheAnalyticShape) {
  WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  struct Case {
    float slip, expect;
  };
  for (Case k : {Case{0, 0}, Case{0.2f, 0.75f}, Case{0.4f, 1.0f}, Case{0.6f, 0.75f}, Case{0.8f, 0.5f},
                 Case{1.6f, 0.5f}, Case{-0.4f, -1.0f}}) {
    EXPECT_NEAR(c.Evaluate(k.slip), k.expect, 1e-5f) << k.slip;
  }
  // Monotonic on both pieces, and linear in stiffness.
  for (float s = 0; s < 0.39f; s += 0.01f) EXPECT_LT(c.Evaluate(s), c.Evaluate(s + 0.01f));
  for (float s = 0.4f; s < 0.79f; s += 0.01f) EXPECT_GT(c.Evaluate(s), c.Evaluate(s + 0.01f));
  WheelFrictionCurve soft = c;
  soft.stiffness = 0.25f;
  EXPECT_NEAR(soft.Evaluate(0.3f), 0.25f * c.Evaluate(0.3f), 1e-6f);
}

TEST(Wheel, StaticSagIsWeightOverSpringAboutTheTarget) {
  struct Case {
    const char* name;
    float comZ;  // centre of mass ahead of the middle
  };
  for (Case k : {Case{"centred", 0}, Case{"nose heavy", 0.25f}}) {
    SCOPED_TRACE(k.name);
    World w;
    Ground(w);
    Car car = BuildCar(w, {0, 0.8f, 0});
    car.rb->setCenterOfMass({0, 0, k.comZ});
    Advance(w, 4.0);
    // Lever rule: a = centre of mass to front axle, b = to rear axle.
    const float a = 1.3f - k.comZ, b = 1.3f + k.comZ;
    const float front = 1500 * g * b / (a + b) / 2, rear = 1500 * g * a / (a + b) / 2;
    for (size_t i = 0; i < 4; ++i) {
      WheelHit hit;
      ASSERT_TRUE(car.wheels[i]->GetGroundHit(hit));
      float expect = i < 2 ? front : rear;
      EXPECT_NEAR(hit.force, expect, expect * 0.03f) << i;
    }
    if (k.comZ == 0) {
      // Model: spring about the target, so the wheel rests m g / k past it.
      const float sag = 1500 * g / 4 / 35000;
      EXPECT_NEAR(car.rb->transform().position().y, 1.0f - (0.15f + sag), 0.005f);
    }
    EXPECT_LT(car.rb->velocity().magnitude(), 0.01f);
  }
}

TEST(Wheel, TargetPositionZeroIsFullyExtended) {
  struct Case {
    float target;
    float restCompression;  // t D + m g / k
  };
  const float sag = 1500 * g / 4 / 35000;
  for (Case k : {Case{0, sag}, Case{0.2f, 0.06f + sag}, Case{0.5f, 0.15f + sag}}) {
    SCOPED_TRACE(k.target);
    World w;
    Ground(w);
    Car car = BuildCar(w, {0, 0.9f, 0});
    for (auto* wc : car.wheels) wc->targetPosition = k.target;
    Advance(w, 4.0);
    EXPECT_NEAR(car.rb->transform().position().y, 1.0f - k.restCompression, 0.005f);
    WheelHit hit;
    ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
    // Contact frame of a car facing +Z: forward along Z, sideways = normal x forward = right.
    EXPECT_NEAR(hit.forwardDir.z, 1, 1e-3f);
    EXPECT_NEAR(hit.sidewaysDir.x, 1, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
  }
}

TEST(Wheel, SideSlideAtOneMetrePerSecondIsPastThePeak) {
  CarScene sc;
  sc.car.rb->setVelocity({1, 0, 0});  // sliding to the car's right, no forward speed
  sc.w.Step(kStep);
  WheelHit hit;
  ASSERT_TRUE(sc.car.wheels[0]->GetGroundHit(hit));
  EXPECT_NEAR(hit.sidewaysSlip, Mathf::PI / 4, 0.02f);  // atan(1 / (0 + 1)), radians, positive to the right
  // Past the asymptote slip (0.5), so the side force is y_a * stiffness * N: 0.75 g of deceleration.
  EXPECT_NEAR(1 - sc.car.rb->velocity().x, 0.75f * g * 0.02f, 0.75f * g * 0.02f * 0.15f);
}

TEST(Wheel, SettlesWithoutOvershootWhenDampedPastCritical) {
  CarSettings s;
  s.damper = 2 * std::sqrt(35000.0f * 375.0f) * 1.2f;  // zeta = 1.2
  World w;
  Ground(w);
  Car car = BuildCar(w, {0, 0.745f + 0.05f, 0}, s);
  float lowest = 10;
  for (int i = 0; i < 150; ++i) {
    w.Step(kStep);
    lowest = std::min(lowest, car.rb->transform().position().y);
  }
  const float rest = 1.0f - (0.15f + 1500 * g / 4 / 35000);
  EXPECT_GT(lowest, rest - 0.004f);
  EXPECT_NEAR(car.rb->transform().position().y, rest, 0.003f);
}

TEST(Wheel, KnownTorqueAcceleratesWithinBand) {
  for (float fixedDt : {0.02f, 0.01f}) {
    SCOPED_TRACE(fixedDt);
    CarScene sc;
    sc.w.time().fixedDeltaTime = fixedDt;
    sc.car.Torque(300);
    Advance(sc.w, 3.0);
    // a = 4 T / r / (M + 4 I / r^2), I = m_w r^2 / 2.
    const float inertia = 0.5f * 20 * 0.4f * 0.4f;
    const float a = 4 * 300 / 0.4f / (1500 + 4 * inertia / (0.4f * 0.4f));
    EXPECT_NEAR(sc.car.rb->velocity().z, a * 3, a * 3 * 0.05f);
    EXPECT_NEAR(sc.car.rb->velocity().x, 0, 0.05f);
    WheelHit hit;
    ASSERT_TRUE(sc.car.wheels[2]->GetGroundHit(hit));
    EXPECT_LT(hit.forwardSlip, 0);  // negative while driving
    const float rolling = 60 * sc.car.speed() / (2 * Mathf::PI * 0.4f);
    EXPECT_NEAR(sc.car.wheels[2]->rpm(), rolling, rolling * 0.1f);
  }
}

TEST(Wheel, LockedWheelsSlideAtTheAsymptoteAndStop) {
  CarScene sc;
  Car& car = sc.car;
  car.rb->setVelocity({0, 0, 12});
  car.Brake(10000);
  const float startZ = car.rb->transform().position().z;
  Advance(sc.w, 0.5);
  WheelHit hit;
  ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
  const float v = car.rb->velocity().z;
  EXPECT_NEAR(car.wheels[0]->rpm(), 0, 1e-3f);
  EXPECT_NEAR(hit.forwardSlip, v / (v + 0.1f), 0.01f);  // positive while braking
  // Deceleration y_a * stiffness * g over the first half second.
  EXPECT_NEAR((12 - v) / 0.5f, 0.5f * g, 0.5f * g * 0.05f);
  Advance(sc.w, 3.5);
  const float stopZ = car.rb->transform().position().z;
  EXPECT_NEAR(stopZ - startZ, 12 * 12 / (2 * 0.5f * g), 1.0f);
  EXPECT_LT(car.speed(), 0.02f);
  Advance(sc.w, 3.0);  // and stays put
  EXPECT_NEAR(car.rb->transform().position().z, stopZ, 0.02f);
}

TEST(Wheel, ParkedOnASlopeHoldsWithBrakesAndRollsWithout) {
  struct Case {
    const char* name;
    float brake;
  };
  for (Case k : {Case{"braked", 3000}, Case{"free", 0}}) {
    SCOPED_TRACE(k.name);
    World w;
    const Quaternion slope = Quaternion::Euler(10, 0, 0);  // falls away towards +Z
    Ground(w).transform().setRotation(slope);
    Car car = BuildCar(w, {0, 0.8f, 0});
    car.go->transform().setRotation(slope);
    car.Brake(k.brake);
    Advance(w, 3.0);
    const Vector3 start = car.rb->transform().position();
    Advance(w, 3.0);
    const float moved = Vector3::Distance(car.rb->transform().position(), start);
    if (k.brake > 0) {
      EXPECT_LT(moved, 0.01f);
    } else {
      EXPECT_GT(moved, 10.0f);  // about g sin(10 deg) = 1.7 m/s^2 less rolling losses
      EXPECT_GT(car.rb->velocity().z, 3);
    }
  }
}

TEST(Wheel, AirborneSpinFollowsTorqueThenBrakesToZero) {
  World w;  // no ground: the wheels never touch anything
  Car car = BuildCar(w, {0, 50, 0});
  car.rb->setUseGravity(false);
  WheelCollider& wc = *car.wheels[0];
  wc.wheelDampingRate = 0;
  const float inertia = 0.5f * 20 * 0.4f * 0.4f;
  wc.motorTorque = 100;
  Advance(w, 1.0);
  EXPECT_FALSE(wc.isGrounded());
  EXPECT_NEAR(wc.angularSpeedRadPerSec(), 100 / inertia, 0.01f);
  EXPECT_NEAR(wc.rpm(), 100 / inertia * 60 / (2 * Mathf::PI), 0.1f);
  wc.motorTorque = 0;
  Advance(w, 1.0);
  EXPECT_NEAR(wc.angularSpeedRadPerSec(), 100 / inertia, 0.01f);  // no damping: constant
  wc.brakeTorque = 50;  // stops at t = I w / T_b = 2 s
  Advance(w, 1.9);
  EXPECT_GT(wc.angularSpeedRadPerSec(), 0);
  Advance(w, 0.2);
  EXPECT_EQ(wc.angularSpeedRadPerSec(), 0);
  Advance(w, 0.5);
  EXPECT_EQ(wc.angularSpeedRadPerSec(), 0);  // a brake never reverses the spin
}

TEST(Wheel, ZeroRadiusSwitchesTheWheelOff) {
  CarScene sc;
  for (auto* wc : sc.car.wheels) wc->radius = 0;
  Advance(sc.w, 2.0);
  for (auto* wc : sc.car.wheels) EXPECT_FALSE(wc->isGrounded());
  // The chassis now carries the load.
  EXPECT_NEAR(sc.car.rb->transform().position().y, 0.5f, 0.03f);
}

TEST(Wheel, WheelRaysFollowTheCollisionMatrixOfTheWheelLayer) {
  CarScene sc;
  for (auto* wc : sc.car.wheels) wc->gameObject().setLayer(14);
  Physics::IgnoreLayerCollision(0, 14, true);  // the ground is on layer 0
  Advance(sc.w, 1.0);
  for (auto* wc : sc.car.wheels) EXPECT_FALSE(wc->isGrounded());
}

TEST(Car, DrivesTurnsBrakesAndSettlesHeadless) {
  CarScene sc;
  Car& car = sc.car;
  // Drive.
  car.Torque(250);
  Advance(sc.w, 4.0);
  EXPECT_GT(car.rb->velocity().z, 5);
  EXPECT_NEAR(car.rb->transform().position().x, 0, 0.2f);
  // Turn right: positive steer about the up axis.
  car.Torque(100);
  car.Steer(15);
  float startHeading = car.rb->transform().eulerAngles().y;
  Advance(sc.w, 4.0);
  float turned = Mathf::DeltaAngle(startHeading, car.rb->transform().eulerAngles().y);
  EXPECT_GT(turned, 45);
  EXPECT_GT(car.rb->transform().position().x, 2);
  WheelHit hit;
  ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
  EXPECT_GT(std::fabs(hit.sidewaysSlip), 0.001f);
  // Brake.
  car.Torque(0);
  car.Steer(0);
  car.Brake(3000);
  Advance(sc.w, 5.0);
  EXPECT_LT(car.speed(), 0.05f);
  // Settled on its suspension: level, all four wheels loaded.
  Advance(sc.w, 2.0);
  for (auto* wc : car.wheels) EXPECT_TRUE(wc->isGrounded());
  EXPECT_NEAR(car.rb->transform().position().y, 1.0f - (0.15f + 1500 * g / 4 / 35000), 0.01f);
  EXPECT_LT(Vector3::Angle(car.rb->transform().up(), Vector3::up()), 1.0f);
}
