#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fake_level.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "vehicles/ai_control.h"
#include "vehicles/bike_control.h"

using namespace kestrel;
using kestrel::test::FakeLevel;

KESTREL_REGISTER(FakeLevel)

namespace {

struct BikeFixture : ::testing::Test {
  World w;
  void Advance(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.02) w.Step(0.02);
  }
  template <class T>
  T& MakeBike(bool automatic) {
    BuildScope b(w);
    auto& bike = w.CreateGameObject("Bike").AddComponent<T>();
    bike.bikeSetting.automaticGear = automatic;
    return bike;
  }
};

std::pair<int, bool> GearState(const BikeModel& b) { return {b.currentGear, b.NeutralGear}; }

}  // namespace

TEST_F(BikeFixture, ManualSequenceAndShiftDelays) {
  AIControl& b = MakeBike<AIControl>(false);
  EXPECT_EQ(GearState(b), std::make_pair(0, true));  // manual bikes start in neutral
  b.ShiftDown();                                     // neutral -> reverse
  EXPECT_EQ(GearState(b), std::make_pair(0, false));
  b.ShiftUp();  // within 0.1 s of the downshift: refused
  EXPECT_EQ(GearState(b), std::make_pair(0, false));
  Advance(0.12);
  b.ShiftUp();  // reverse -> neutral
  EXPECT_EQ(GearState(b), std::make_pair(0, true));
  Advance(0.5);
  b.ShiftUp();  // within 1 s of an upshift: refused
  EXPECT_EQ(GearState(b), std::make_pair(0, true));
  Advance(0.52);
  b.ShiftUp();  // neutral -> 1
  EXPECT_EQ(GearState(b), std::make_pair(1, false));
  for (int g = 2; g <= 5; ++g) {
    Advance(1.02);
    b.ShiftUp();
    EXPECT_EQ(b.currentGear, g);
  }
  Advance(1.02);
  const float delay = b.shiftDelay;
  b.ShiftUp();  // top gear: nothing, not even the delay
  EXPECT_EQ(b.currentGear, 5);
  EXPECT_EQ(b.shiftDelay, delay);
  for (int g = 4; g >= 1; --g) {
    Advance(0.12);
    b.ShiftDown();
    EXPECT_EQ(b.currentGear, g);
  }
  Advance(0.12);
  b.ShiftDown();  // 1 -> neutral
  EXPECT_EQ(GearState(b), std::make_pair(0, true));
}

TEST_F(BikeFixture, AutomaticRulesAtSpeeds) {
  AIControl& b = MakeBike<AIControl>(true);
  EXPECT_EQ(GearState(b), std::make_pair(0, false));
  struct Case {
    const char* what;
    int gear;
    float accel, speed, rpm;
    bool brake;
    int expectGear;
  };
  const std::vector<Case> cases{
      {"gear 0 throttle slow: up", 0, 1, 3, 0, false, 1},
      {"gear 0 throttle fast: stays", 0, 1, 8, 0, false, 0},
      {"gear 1 back input stopped: into reverse", 1, -1, 0.5f, 0, false, 0},
      {"gear 1 back input moving: no rule", 1, -1, 20, 100, false, 1},
      {"high revs: up", 2, 1, 40, 4200, false, 3},
      {"high revs but braking: stays", 2, 1, 40, 4200, true, 2},
      {"high revs, slow: stays", 2, 1, 9, 4200, false, 2},
      {"low revs: down", 3, 0, 40, 1000, false, 2},
      {"low revs in gear 1: stays", 1, 0, 40, 1000, false, 1},
  };
  for (const Case& c : cases) {
    Advance(1.02);  // past any shift delay
    b.currentGear = c.gear;
    b.accel = c.accel;
    b.speed = c.speed;
    b.motorRPM = c.rpm;
    b.brake = c.brake;
    b.AutomaticGears();
    EXPECT_EQ(b.currentGear, c.expectGear) << c.what;
  }
}

TEST_F(BikeFixture, ReverseLatchInvertsThrottleOnlyInGearZero) {
  AIControl& b = MakeBike<AIControl>(true);
  b.currentGear = 0;
  b.speed = 0.5f;
  b.accel = 1;
  b.ReverseLatch();
  EXPECT_TRUE(b.Backward);
  EXPECT_EQ(b.accel, -1);  // throttle drives backwards
  b.speed = 80;            // latched, still below 100
  b.accel = 1;
  b.ReverseLatch();
  EXPECT_EQ(b.accel, -1);
  b.speed = 120;  // rolling too fast: throttle left alone
  b.accel = 1;
  b.ReverseLatch();
  EXPECT_EQ(b.accel, 1);
  b.currentGear = 1;
  b.ReverseLatch();
  EXPECT_FALSE(b.Backward);
}

TEST_F(BikeFixture, RevolutionsEfficiencyAndLimiters) {
  AIControl& b = MakeBike<AIControl>(true);
  b.currentGear = 1;  // ratio 9
  b.motorRPM = 5400;
  b.UpdateMotorRPM(2000, 1);  // 0.95*5400 + 0.05*18000 = 6030 -> bounce
  EXPECT_EQ(b.motorRPM, 5200);
  b.motorRPM = 0;
  b.UpdateMotorRPM(200 + 400, 2);  // averaged: 0.05 * 300 * 9
  EXPECT_FLOAT_EQ(b.motorRPM, 135);
  struct Rpm { float rpm; int index; };
  for (Rpm r : {Rpm{0, 0}, Rpm{249, 0}, Rpm{1800, 7}, Rpm{5200, 20}, Rpm{9000, 21}}) {
    b.motorRPM = r.rpm;
    EXPECT_EQ(b.EfficiencyIndex(), r.index) << r.rpm;
  }
  // Torque: curTorque x ratio x efficiency + 0.9 x previous.
  b.motorRPM = 1800;  // efficiency 1.0
  b.accel = 1;
  b.wantedRPM = 5000;
  b.curTorque = 120;
  b.speed = 100;
  auto d = b.DriveTorque(300, 100);
  EXPECT_FLOAT_EQ(d.motorTorque, 120 * 9 * 1.0f + 90);
  EXPECT_FALSE(d.brakeTorque);
  b.speed = 230;  // above LimitForwardSpeed
  d = b.DriveTorque(300, 100);
  EXPECT_EQ(d.motorTorque, 0);
  EXPECT_EQ(d.brakeTorque, 2000.0f);
  b.currentGear = 0;
  b.speed = 65;  // above LimitBackwardSpeed in reverse
  EXPECT_EQ(b.DriveTorque(300, 0).brakeTorque, 2000.0f);
  b.currentGear = 1;
  b.speed = 100;
  EXPECT_EQ(b.DriveTorque(6000, 100).motorTorque, 0);  // wheel outruns the throttle target
  // Steering lock: full up to speed 30, then shrinking down to 1/30.
  b.steer = 1;
  for (auto [spd, angle] : {std::pair{10.f, 30.f}, {60.f, 15.f}, {2000.f, 1.f}}) {
    b.speed = spd;
    EXPECT_FLOAT_EQ(b.SteerAngle(30), angle) << spd;
  }
}

TEST_F(BikeFixture, BrakingAndIdleHold) {
  AIControl& b = MakeBike<AIControl>(true);
  b.accel = 0;
  EXPECT_EQ(b.BrakeStep(0), 3000.0f);  // no input: held braked
  EXPECT_EQ(b.BrakeStep(1), 3000.0f);
  b.accel = 0.5f;
  EXPECT_EQ(b.BrakeStep(1), 0.0f);
  b.brake = true;  // hand brake: only the rear brakes, the front keeps its torque
  EXPECT_FALSE(b.BrakeStep(0).has_value());
  const float before = b.slip;
  EXPECT_EQ(b.BrakeStep(1), 8000.0f);
  EXPECT_GT(b.slip, before);  // slides towards slipBrake
  EXPECT_EQ(b.wantedRPM, 0);
  b.brake = false;
  b.accel = -1;  // backward input brakes both
  EXPECT_EQ(b.BrakeStep(0), 8000.0f);
}

TEST_F(BikeFixture, BoostDrainsBlocksAndRefills) {
  AIControl& b = MakeBike<AIControl>(true);
  const float dt = 0.02f;
  b.currentGear = 3;
  b.speed = 80;
  b.BoostPass(dt);  // not shifting yet: arms the boost
  b.shift = true;
  int steps = 0;
  while (b.powerShift > 0 && steps < 10000) {
    b.BoostPass(dt);
    b.BoostPass(dt);  // twice per physics step
    ++steps;
    EXPECT_TRUE(b.shifting);
  }
  EXPECT_EQ(b.curTorque, b.bikeSetting.bikePower);  // empty: back to normal power
  EXPECT_NEAR(steps * 2 * dt * 10, 100, 0.5);       // 5 s of boost
  b.BoostPass(dt);
  EXPECT_FALSE(b.shifting);  // emptied: blocked
  b.shift = false;
  for (int i = 0; i < 150; ++i) b.BoostPass(dt);  // refills to 15
  b.shift = true;
  b.BoostPass(dt);
  EXPECT_FALSE(b.shifting) << "still blocked below 20";
  b.shift = false;
  for (int i = 0; i < 60; ++i) b.BoostPass(dt);
  b.shift = true;
  b.BoostPass(dt);
  EXPECT_TRUE(b.shifting);
  EXPECT_EQ(b.curTorque, b.bikeSetting.shiftPower);
}

TEST_F(BikeFixture, WheelieAndLeanLimits) {
  AIControl& b = MakeBike<AIControl>(true);
  b.shifting = true;
  b.speed = 100;
  b.steer = 1;
  for (int i = 0; i < 400; ++i) b.VisualStep(0.02f, 0, 0);
  // Clamped before it grows, so it may exceed the maximum by one frame's growth.
  EXPECT_GE(b.Wheelie, 40);
  EXPECT_LE(b.Wheelie, 40 + 30 * 0.02f / 2 + 1e-4f);
  EXPECT_NEAR(b.steer2, -30, 0.01);
  EXPECT_NEAR(b.MotorRotation, -30 * 1.5f, 0.01);  // full lean at speed 100
  b.shifting = false;
  for (int i = 0; i < 100; ++i) b.VisualStep(0.02f, 0, 0);
  EXPECT_EQ(b.Wheelie, 0);
  b.VisualStep(0.02f, 180, 180);  // upside down: reference roll 180
  EXPECT_EQ(b.flipRotate, 180);
}

TEST_F(BikeFixture, PlayerBikeDifferences) {
  auto& levelGo = w.CreateGameObject("GameManager");
  auto& level = levelGo.AddComponent<FakeLevel>();
  SetLevelLink(level);
  BikeControl& b = MakeBike<BikeControl>(true);
  EXPECT_EQ(b.controlMode, ControlMode::touch);
  b.activeControl = true;
  // Ai pins the speed and freezes inputs.
  b.Ai = true;
  EXPECT_EQ(b.measureSpeed(3), 50);
  b.accel = 0.7f;
  b.readInputs(0, 0, false, false);
  EXPECT_EQ(b.accel, 0.7f);
  b.Ai = false;
  EXPECT_FLOAT_EQ(b.measureSpeed(10), 27);
  // Crawl throttle: the first step takes accelFwd, then it is 0.2 for the next.
  b.accelFwd = 1;
  b.readInputs(0, 0, false, false);
  EXPECT_EQ(b.accel, 1);
  b.readInputs(0, 0, false, false);
  EXPECT_FLOAT_EQ(b.accel, 0.2f);
  // accelBack only counts in the step right after a control zeroed accelFwd.
  b.accelFwd = 0;
  b.accelBack = -1;
  b.readInputs(0, 0, false, false);
  EXPECT_EQ(b.accel, -1);
  b.readInputs(0, 0, false, false);
  EXPECT_FLOAT_EQ(b.accel, 0.2f);
  // Gating by startGame.
  EXPECT_TRUE(b.running());
  level.start = false;
  EXPECT_FALSE(b.running());
  // Automatic downshift clears the crawl throttle flag.
  level.start = true;
  Advance(1.02);
  b.currentGear = 3;
  b.motorRPM = 100;
  b.accel = 0;
  b.AutomaticGears();
  EXPECT_EQ(b.currentGear, 2);
  EXPECT_FALSE(b.automaticAccel);
}

TEST_F(BikeFixture, BrakeButtonSequence) {
  BikeControl& b = MakeBike<BikeControl>(true);
  b.activeControl = true;
  // Pressed at speed 150: gear 0 with Backward set; above 100 the bike rolls without drive.
  b.currentGear = 0;
  b.Backward = true;
  b.speed = 150;
  b.accelFwd = 0.2f;
  b.readInputs(0, 0, false, false);
  b.ReverseLatch();
  EXPECT_FLOAT_EQ(b.accel, 0.2f);
  // Below 100 the crawl throttle is inverted, so both wheels brake.
  b.speed = 90;
  b.readInputs(0, 0, false, false);
  b.ReverseLatch();
  EXPECT_FLOAT_EQ(b.accel, -0.2f);
  EXPECT_EQ(b.BrakeStep(0), 8000.0f);
  EXPECT_EQ(b.BrakeStep(1), 8000.0f);
  // Below 5 the gear-0 rule (looking at the throttle before inversion) shifts into 1.
  Advance(1.02);
  b.speed = 4;
  b.readInputs(0, 0, false, false);
  b.AutomaticGears();
  b.ReverseLatch();
  EXPECT_EQ(b.currentGear, 1);
  EXPECT_FALSE(b.Backward);
  EXPECT_FLOAT_EQ(b.accel, 0.2f);
}

TEST_F(BikeFixture, CarHitsCostHealthOnlyWhileTheTimerRuns) {
  auto& level = w.CreateGameObject("GameManager").AddComponent<FakeLevel>();
  SetLevelLink(level);
  BikeControl& b = MakeBike<BikeControl>(true);
  auto& car = w.CreateGameObject("PoliceCar");
  car.setTag("AI");
  auto& wall = w.CreateGameObject("Wall");
  struct Case { bool timer, preLf; const char* what; };
  for (Case c : {Case{false, false, "timer not running"}, Case{true, true, "continue offer up"}}) {
    level.timer = c.timer;
    level.preLf = c.preLf;
    b.HitObject(car);
    EXPECT_EQ(level.health, 1) << c.what;
  }
  level.timer = true;
  level.preLf = false;
  b.HitObject(wall);
  EXPECT_EQ(level.health, 1);
  const size_t mark = LogSink::Count();
  b.HitObject(car);
  EXPECT_FLOAT_EQ(level.health, 0.4f);
  EXPECT_EQ(level.crashes, 0);
  b.HitObject(car);
  EXPECT_EQ(level.bloodFades, 2);
  EXPECT_EQ(level.crashes, 1);
  bool logged = false;
  for (const auto& l : LogSink::Since(mark)) logged |= l.text == "Collded to AI : PoliceCar ___reduce health";
  EXPECT_TRUE(logged);
}
