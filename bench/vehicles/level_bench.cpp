// The vehicle sample as a level: the player's bike on its crawl throttle, 30 AI cars on their
// loop, a train, a helicopter and a plane, headless, 120 simulated seconds at 50 frames per
// second. Reports simulated seconds per wall second and the cost per physics step, and the
// same figure for the raw-Bullet reference workload with as many cars, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "raw_cars.h"
#include "scenes/vehicle_models.h"
#include "scenes/vehicle_sample_scene.h"
#include "vehicles/bezier_path.h"
#include "vehicles/train_controller.h"

using namespace kestrel;

namespace {

double SimSeconds() {
  const char* s = std::getenv("KESTREL_BENCH_SECONDS");
  return s ? std::atof(s) : 120.0;
}

void BM_VehicleLevel(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const double seconds = SimSeconds();
  LogSink::SetEcho(false);
  double wall = 0, meanSpeed = 0;
  int moving = 0;
  for (auto _ : state) {
    World w;
    VehicleSample sample = BuildVehicleSample(w, cars);
    {
      BuildScope b(w);
      GameObject& train = BuildTrain(w, {-60, 0, 150}, 0, 3);
      train.GetComponent<TrainController>()->moveTrain = true;
      train.GetComponent<TrainController>()->trainSpeed = 2;
      BuildHelicopter(w, {0, 15, 0});
      auto& path = w.CreateGameObject("PlanePath").AddComponent<BezierPath>();
      path.points.push_back({{-300, 60, -300}, {100, 0, 100}, {}, 0, std::vector<float>(10, 0.f)});
      path.points.push_back({{300, 80, 300}, {100, 0, 100}, {}, 0, std::vector<float>(10, 0.f)});
      BuildPlane(w, {0, 1, 30}, {20, 4, 4}, path);
    }
    const auto t0 = std::chrono::steady_clock::now();
    for (double t = 0; t < seconds; t += 0.02) w.Step(0.02);
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (GameObject* car : sample.cars) {
      const float v = car->GetComponent<Rigidbody>()->velocity().magnitude();
      meanSpeed += v / static_cast<double>(cars);
      moving += v > 1 ? 1 : 0;
    }
  }
  // Proof that the cars drive their loops rather than idle.
  state.counters["car_mean_speed_mps"] = meanSpeed;
  state.counters["cars_moving"] = moving;
  state.counters["sim_s_per_wall_s"] = seconds / wall;
  const double rawWall = bench::RunRawCars(cars, seconds).usPerStep * (seconds / 0.02) * 1e-6;
  state.counters["raw_sim_s_per_wall_s"] = seconds / rawWall;
  state.counters["level_over_raw"] = rawWall / wall;  // goal: at least 0.75
  state.counters["us_per_step"] = wall / (seconds / 0.02) * 1e6;
  state.counters["us_per_step_per_car"] = wall / (seconds / 0.02) * 1e6 / cars;
}

}  // namespace

BENCHMARK(BM_VehicleLevel)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
