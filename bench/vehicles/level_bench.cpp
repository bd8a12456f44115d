// The vehicle sample as a level: the player's bike on its crawl throttle, 30 AI cars on their
// loop, a train, a helicopter and a plane, headless, 120 simulated seconds at 50 frames per
// second. Reports simulated seconds per wall second and the cost per physics step, and the
// same figure for the raw-Bullet reference workload (bench/physics/raw_cars.h) with as many
// cars, measured in the same run, rounds alternating.
#include <benchmark/benchmark.h>

#include <algorithm>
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

struct LevelRun {
  double wall = 0;  // seconds
  double meanSpeed = 0;
  int moving = 0;
};

LevelRun RunLevel(int cars, double seconds) {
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
  LevelRun run;
  const auto t0 = std::chrono::steady_clock::now();
  for (double t = 0; t < seconds; t += 0.02) w.Step(0.02);
  run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (GameObject* car : sample.cars) {
    const float v = car->GetComponent<Rigidbody>()->velocity().magnitude();
    run.meanSpeed += v / static_cast<double>(cars);
    run.moving += v > 1 ? 1 : 0;
  }
  return run;
}

void BM_VehicleLevel(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const double seconds = SimSeconds();
  const double steps = seconds / 0.02;
  LogSink::SetEcho(false);
  // The level and the raw reference alternate a few times and each keeps its best, so load
  // from other processes on the machine does not decide the comparison.
  LevelRun best;
  double rawWall = 1e30;
  best.wall = 1e30;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      const LevelRun run = RunLevel(cars, seconds);
      if (run.wall < best.wall) best = run;
      rawWall = std::min(rawWall, bench::RunRawCars(cars, static_cast<int>(steps + 0.5)).usPerStep * steps * 1e-6);
    }
  }
  // Proof that the cars drive their loops rather than idle.
  state.counters["car_mean_speed_mps"] = best.meanSpeed;
  state.counters["cars_moving"] = best.moving;
  state.counters["sim_s_per_wall_s"] = seconds / best.wall;
  state.counters["raw_sim_s_per_wall_s"] = seconds / rawWall;
  // What the level costs in units of the raw workload's cost; goal: at most 1.1.
  state.counters["level_cost_over_raw"] = best.wall / rawWall;
  state.counters["us_per_step"] = best.wall / steps * 1e6;
  state.counters["us_per_step_per_car"] = best.wall / steps * 1e6 / cars;
}

}  // namespace

BENCHMARK(BM_VehicleLevel)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
