// What the hit effects cost at their worst, at 1280x720 offscreen (glFinish in the loop): a
// street seen from the bike while bullets land ahead ten times a second, a car blows up every
// half second and six wrecks burn, so every pool of the level's shared effects stays full.
// Frames alternate between drawing the effects and hiding them from the camera (the same
// simulation either way), so the difference of the two medians is the effects' own cost on
// this machine as loaded now; the same for the CPU time of all threads, steadier under load.
// KESTREL_BENCH_SCREENSHOT=PREFIX saves PREFIX_firefight.png of the last frame.
// The goal: the worst case adds at most 2 ms to the frame on 15 software-GL threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "combat/impact_effects.h"
#include "platform/app/offscreen_context.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl_context.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"

using namespace kestrel;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kFrame = 1.0 / 60;
constexpr int kFxLayer = 9;

// 300 frames; KESTREL_BENCH_ITERATIONS shortens the run (the test suite's brief run uses it).
int Frames() {
  const char* s = std::getenv("KESTREL_BENCH_ITERATIONS");
  const int v = s ? std::atoi(s) : 0;
  return v > 0 ? v : 300;
}

// CPU time of every thread of the process (the software rasterizer's included), ms: steadier
// than the wall clock on a machine others are loading.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

GameObject& Block(World& w, const char* name, Vector3 at, Vector3 size, Color c) {
  GameObject& go = w.CreateGameObject(name);
  go.transform().setPosition(at);
  auto& r = go.AddComponent<MeshRenderer>();
  r.mesh = Mesh::Box(size);
  r.material = Material::Create(c);
  return go;
}

void Firefight(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  OffscreenContext ctx;
  if (!ctx.Create(kWidth, kHeight)) {
    state.SkipWithError(ctx.error().c_str());
    return;
  }
  LogSink::SetEcho(false);
  Screen::SetSize(kWidth, kHeight);
  Random::InitState(3);
  World w;
  RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
  RenderSettings::Reset();
  RenderSettings::fog = true;
  RenderSettings::fogStartDistance = 60;
  RenderSettings::fogEndDistance = 300;
  Camera* cam = nullptr;
  ImpactEffects* fx = nullptr;
  GameObject* wall = nullptr;
  std::array<GameObject*, ImpactEffects::kMaxWrecks> cars{};
  {
    BuildScope scope(w);
    GameObject& camObject = w.CreateGameObject("Main Camera");
    camObject.transform().setPosition({0, 1.8f, 0});
    cam = &camObject.AddComponent<Camera>();
    w.CreateGameObject("Sun").transform().setEulerAngles({50, -30, 0});
    w.Find("Sun")->AddComponent<Light>();
    Block(w, "Street", {0, -0.05f, 60}, {24, 0.1f, 160}, Color::Hex(0x3b3f45));
    for (float x : {-22.0f, 22.0f}) Block(w, "Building", {x, 10, 50}, {20, 20, 60}, Color::Hex(0x9a8c7a));
    wall = &Block(w, "Wall", {0, 2, 30}, {10, 4, 1}, Color::Hex(0x8a8782));
    for (size_t i = 0; i < cars.size(); ++i)
      cars[i] = &Block(w, "Car", {static_cast<float>(i % 3) * 6 - 6, 0.7f, 14 + 6 * static_cast<float>(i / 3)},
                       {1.8f, 1.4f, 4}, Color::Hex(0x2a62c9));
    fx = &w.CreateGameObject("ImpactEffects").AddComponent<ImpactEffects>();
  }
  for (int i = 0; i < fx->transform().childCount(); ++i) fx->transform().GetChild(i)->gameObject().setLayer(kFxLayer);
  for (GameObject* car : cars) fx->Wreck(*car);

  int frame = 0;
  auto step = [&] {
    ++frame;
    if (frame % 6 == 0) {
      const float x = Random::Range(-4.0f, 4.0f), y = Random::Range(0.5f, 3.5f);
      fx->Hit({x, y, 29.5f}, {0, 0, -1}, wall);
    }
    if (frame % 30 == 0) fx->Blast({Random::Range(-6.0f, 6.0f), 0, Random::Range(16.0f, 26.0f)});
    w.Step(kFrame);
  };
  for (int i = 0; i < 6 * 60; ++i) step();  // the pools fill up: smoke lives six seconds
  GlContext::Finish();

  const uint32_t all = 0xffffffffu, hidden = all & ~(1u << kFxLayer);
  std::vector<double> shown, bare, shownCpu, bareCpu;
  int particles = 0;
  for (auto _ : state) {
    for (bool drawn : {true, false}) {
      cam->cullingMask = drawn ? all : hidden;
      const auto t0 = std::chrono::steady_clock::now();
      const double cpu0 = ProcessCpuMs();
      step();
      GlContext::Finish();
      ctx.Swap();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      (drawn ? shown : bare).push_back(ms);
      (drawn ? shownCpu : bareCpu).push_back(ProcessCpuMs() - cpu0);
      if (drawn) particles = std::max(particles, rs.stats().particles);
    }
  }
  const double withFx = Median(shown), without = Median(bare);
  state.counters["median_ms_with_fx"] = withFx;
  state.counters["median_ms_without"] = without;
  state.counters["fx_ms"] = withFx - without;
  state.counters["fx_cpu_ms_all_threads"] = Median(shownCpu) - Median(bareCpu);
  state.counters["particles"] = particles;
  if (const char* shot = std::getenv("KESTREL_BENCH_SCREENSHOT")) {
    cam->cullingMask = all;
    step();
    Screenshot::Capture(std::string(shot) + "_firefight.png");
  }
  Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight);
}
BENCHMARK(Firefight)->Unit(benchmark::kMillisecond)->Iterations(Frames());

}  // namespace

BENCHMARK_MAIN();
