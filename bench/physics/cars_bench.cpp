// The reference vehicle workload (raw_cars.h) built twice in one run: on our components (a
// World with Rigidbody, BoxCollider, MeshCollider and four WheelColliders per car, rays through
// Physics::Raycast from a component's FixedUpdate) and on raw Bullet with its raycast vehicle.
// Both sides pass the same self-checks or give no figure. Reports microseconds per step, per car
// per step, and ours / raw, at N = 1, 10, 50 and 200.
//
// KESTREL_BENCH_SIM_SECONDS shortens the simulated time (default 120 s at 50 Hz);
// KESTREL_BENCH_ROUNDS sets how many alternating rounds of the two are run (default 3, each
// side keeps its best).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/core/field_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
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

int Rounds() {
  const char* s = std::getenv("KESTREL_BENCH_ROUNDS");
  const int v = s ? std::atoi(s) : 3;
  return v > 0 ? v : 3;
}

// The step being run; the drivers cast on the same steps as the raw side.
int g_step = -1;

// What game code does per car: looks ahead with rays now and then, and the bench samples the
// chassis height.
class BenchDriver : public Component {
  KESTREL_COMPONENT(BenchDriver)
 public:
  Result* result = nullptr;
  double heights = 0;
  void FixedUpdate() override {
    if (g_step < 0) return;
    const Transform& t = transform();
    heights += t.position().y;
    if (!CastsOnStep(g_step)) return;
    const Vector3 from = t.TransformPoint(kRayFrom);
    RaycastHit hit;
    for (const LookRay& ray : kRays) {
      ++result->rays;
      if (Physics::Raycast(from, t.TransformDirection(ray.dir), hit, ray.length)) ++result->rayHits;
    }
  }
};

// Our drag v <- v / (1 + d dt) that matches Bullet's damping v <- v (1 - damping)^dt.
float DragLike(float damping) { return (std::pow(1 - damping, -kDt) - 1) / kDt; }

struct OurScene {
  World w;
  std::vector<Rigidbody*> bodies;
  std::vector<BenchDriver*> drivers;

  OurScene(int n, Result& r) {
    BuildScope b(w);
    Physics::setGravity({0, -kGravity, 0});
    auto& ground = w.CreateGameObject("Ground");
    const float h = kHalfGround;
    ground.AddComponent<MeshCollider>().SetMesh({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}}, {0, 1, 2, 0, 2, 3});
    for (int k = 0; k < kBoxes; ++k) {
      const StaticBox sb = BoxAt(k);
      auto& box = w.CreateGameObject("Box");
      box.transform().setPosition(sb.centre);
      box.AddComponent<BoxCollider>().setSize(sb.half * 2);
    }
    for (int i = 0; i < n; ++i) {
      auto& car = w.CreateGameObject("Car");
      car.transform().setPosition(CarStart(i));
      car.AddComponent<BoxCollider>().setSize(kChassisHalf * 2);
      auto& rb = car.AddComponent<Rigidbody>();
      rb.setMass(kMass);
      rb.setDrag(DragLike(kDamping));
      rb.setAngularDrag(DragLike(kDamping));
      bodies.push_back(&rb);
      auto& driver = car.AddComponent<BenchDriver>();
      driver.result = &r;
      drivers.push_back(&driver);
      for (size_t k = 0; k < 4; ++k) {
        auto& wgo = w.CreateGameObject("Wheel", &car.transform());
        wgo.transform().setLocalPosition(kWheelAt[k]);
        auto& wc = wgo.AddComponent<WheelCollider>();
        wc.radius = kWheelRadius;
        // The spring is at rest with the wheel fully out, the raycast vehicle's rest length.
        wc.suspensionDistance = kRestLength;
        wc.targetPosition = 0;
        wc.suspensionSpring = kSpring;
        wc.suspensionDamper = kDamper;
        // The raycast vehicle's roll influence: its side force acts only 0.1 of the way from
        // the centre of mass down to the contact. Ours puts the tyre forces there.
        const float baseDepth = -kWheelAt[k].y + kRestLength + kWheelRadius;
        wc.forceAppPointDistance = baseDepth - kRollInfluence * RestHeight();
        wc.motorTorque = kEngineForce * kWheelRadius;
        if (k < 2) wc.steerAngle = kSteerDeg;
      }
    }
  }
};

// The timed part, alone in a function so instruction counters can pick it out.
[[gnu::noinline]] void OurSteps(OurScene& s, int steps) {
  for (int step = 0; step < steps; ++step) {
    g_step = step;
    s.w.Step(kDt);
  }
}

Result RunOurs(int cars, int steps) {
  Result r;
  OurScene scene(cars, r);
  g_step = -1;
  scene.w.Step(kDt);  // builds the shapes; not part of the figure (the raw side steps once too)
  const auto t0 = std::chrono::steady_clock::now();
  OurSteps(scene, steps);
  const auto t1 = std::chrono::steady_clock::now();
  g_step = -1;
  r.usPerStep = std::chrono::duration<double, std::micro>(t1 - t0).count() / steps;
  double heights = 0;
  for (size_t i = 0; i < scene.bodies.size(); ++i) {
    const Rigidbody& rb = *scene.bodies[i];
    const Transform& t = rb.transform();
    r.cars.push_back({t.position(), t.up(), Vector3::Dot(rb.velocity(), t.forward())});
    heights += scene.drivers[i]->heights;
  }
  r.meanHeight = heights / (static_cast<double>(steps) * cars);
  return r;
}

void BM_ReferenceCars(benchmark::State& state) {
  LogSink::SetEcho(false);
  const int cars = static_cast<int>(state.range(0));
  const int steps = StepsFromEnv();
  // Alternate the two and keep each one's best, so load from other processes on the machine
  // does not decide the ratio.
  Result raw, ours;
  raw.usPerStep = ours.usPerStep = 1e30;
  for (auto _ : state) {
    for (int round = 0; round < Rounds(); ++round) {
      Result r = RunRawCars(cars, steps);
      Result o = RunOurs(cars, steps);
      for (auto [side, res] : {std::pair{"raw", &r}, std::pair{"ours", &o}}) {
        if (std::string why = CheckResult(*res); !why.empty()) {
          state.SkipWithError((std::string(side) + " fails its self-check: " + why).c_str());
          return;
        }
      }
      if (r.rays != o.rays) {
        state.SkipWithError(("the sides cast " + std::to_string(r.rays) + " and " + std::to_string(o.rays) + " rays").c_str());
        return;
      }
      if (r.usPerStep < raw.usPerStep) raw = std::move(r);
      if (o.usPerStep < ours.usPerStep) ours = std::move(o);
    }
  }
  state.counters["raw_us_step"] = raw.usPerStep;
  state.counters["ours_us_step"] = ours.usPerStep;
  state.counters["raw_us_step_car"] = raw.usPerStep / cars;
  state.counters["ours_us_step_car"] = ours.usPerStep / cars;
  state.counters["ours_over_raw"] = ours.usPerStep / raw.usPerStep;
  state.counters["raw_mean_height"] = raw.meanHeight;
  state.counters["ours_mean_height"] = ours.meanHeight;
  state.counters["rays"] = static_cast<double>(ours.rays);
  state.counters["raw_ray_hits"] = static_cast<double>(raw.rayHits);
  state.counters["ours_ray_hits"] = static_cast<double>(ours.rayHits);
}

}  // namespace

KESTREL_REGISTER(BenchDriver)

BENCHMARK(BM_ReferenceCars)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_MAIN();
