// The reference vehicle workload, built twice in one run: (a) our components in a World,
// (b) raw Bullet with its raycast vehicle. N cars each drive their own circle on a 1 km ground
// with 200 static boxes about; every car casts three 5 m rays and one 40 m ray every 0.25 s.
// Reports microseconds per step per car and the ratio ours / raw.
//
// KESTREL_BENCH_SIM_SECONDS shortens the simulated time (default 120 s at 50 Hz);
// KESTREL_BENCH_ROUNDS sets how many alternating runs of each are made (default 3, best kept).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/field_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "raw_cars.h"

namespace {

using namespace kestrel;
using namespace kestrel::bench;

double SimSeconds() {
  const char* s = std::getenv("KESTREL_BENCH_SIM_SECONDS");
  double v = s ? std::atof(s) : 120.0;
  return v > 0 ? v : 120.0;
}

int Rounds() {
  const char* s = std::getenv("KESTREL_BENCH_ROUNDS");
  int v = s ? std::atoi(s) : 3;
  return v > 0 ? v : 3;
}

// ---------------------------------------------------------------- (a) our components

class BenchDriver : public Component {
  KESTREL_COMPONENT(BenchDriver)
 public:
  Ref<Rigidbody> body;
  float sinceRays = 0;
  int hits = 0;
  void FixedUpdate() override {
    sinceRays += Time::fixedDeltaTime();
    if (sinceRays < kRayInterval) return;
    sinceRays -= kRayInterval;
    const Transform& t = transform();
    const Vector3 fwd = t.forward();
    RaycastHit hit;
    for (float x : {0.0f, -0.8f, 0.8f})
      if (Physics::Raycast(t.TransformPoint({x, 0, 2.2f}), fwd, hit, 5)) ++hits;
    if (Physics::Raycast(t.TransformPoint({0, 0, 2.2f}), fwd, hit, 40)) ++hits;
  }
};

Result RunOurs(int cars, double seconds) {
  World w;
  {
    BuildScope b(w);
    auto& ground = w.CreateGameObject("Ground");
    const float h = kHalfGround;
    ground.AddComponent<MeshCollider>().SetMesh({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}}, {0, 1, 2, 0, 2, 3});
    for (int i = 0; i < kBoxes; ++i) {
      auto& box = w.CreateGameObject("Box");
      box.transform().setPosition(BoxAt(i));
      box.AddComponent<BoxCollider>().setSize({2, 2, 2});
    }
    for (int i = 0; i < cars; ++i) {
      auto& car = w.CreateGameObject("Car");
      car.transform().setPosition(CarStart(i));
      car.AddComponent<BoxCollider>().setSize({1.8f, 1.0f, 4.2f});
      auto& rb = car.AddComponent<Rigidbody>();
      rb.setMass(1500);
      rb.setDrag(kDrag);
      car.AddComponent<BenchDriver>().body = &rb;
      for (size_t k = 0; k < 4; ++k) {
        auto& wgo = w.CreateGameObject("Wheel", &car.transform());
        wgo.transform().setLocalPosition(kWheelAt[k]);
        auto& wc = wgo.AddComponent<WheelCollider>();
        wc.radius = 0.4f;
        wc.suspensionDistance = 0.3f;
        wc.suspensionSpring = 35000;
        wc.suspensionDamper = 4000;
        if (k < 2) wc.steerAngle = kSteerDeg;
        else wc.motorTorque = kTorque;
      }
    }
  }
  const int steps = static_cast<int>(seconds / kDt);
  w.Step(kDt);  // first step builds the shapes; not part of the figure
  auto t0 = std::chrono::steady_clock::now();
  for (int s = 0; s < steps; ++s) w.Step(kDt);
  auto t1 = std::chrono::steady_clock::now();
  Result r;
  r.usPerStep = std::chrono::duration<double, std::micro>(t1 - t0).count() / steps;
  int i = 0;
  for (auto* rb : w.FindObjectsOfType<Rigidbody>()) {
    r.meanSpeed += rb->velocity().magnitude() / cars;
    r.inCell += InCell(i++, rb->transform().position()) ? 1.0 / cars : 0.0;
  }
  return r;
}

// ---------------------------------------------------------------- (b) raw Bullet

void BM_Cars(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const double seconds = SimSeconds();
  // Alternate the two a few times and keep each one's best, so load from other processes
  // on the machine does not decide the ratio.
  Result raw, ours;
  raw.usPerStep = ours.usPerStep = 1e30;
  for (auto _ : state) {
    for (int round = 0; round < Rounds(); ++round) {
      Result r = RunRawCars(cars, seconds);
      if (r.usPerStep < raw.usPerStep) raw = r;
      Result o = RunOurs(cars, seconds);
      if (o.usPerStep < ours.usPerStep) ours = o;
    }
  }
  state.counters["raw_us_step_car"] = raw.usPerStep / cars;
  state.counters["ours_us_step_car"] = ours.usPerStep / cars;
  state.counters["ours_us_step"] = ours.usPerStep;
  state.counters["ratio"] = ours.usPerStep / raw.usPerStep;
  state.counters["raw_mean_speed"] = raw.meanSpeed;
  state.counters["ours_mean_speed"] = ours.meanSpeed;
  state.counters["raw_in_cell"] = raw.inCell;
  state.counters["ours_in_cell"] = ours.inCell;
}

}  // namespace

KESTREL_REGISTER(BenchDriver)

BENCHMARK(BM_Cars)->Arg(10)->Arg(50)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
