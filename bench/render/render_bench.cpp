// Frame time of the level-like scene at 1280x720 in an offscreen GL context (Mesa llvmpipe
// here): the whole frame (game step, culling, batching, drawing) with glFinish in the loop,
// since offscreen swaps do not wait for rendering. Reports median and p95 ms per frame, and
// the same figures for a reference measured in the same run: 500 lit cubes as 500 draw
// calls (batching off), about 19 ms a frame on an idle 15-core machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "level_scene.h"
#include "platform/app/offscreen_context.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/gl_context.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"

using namespace kestrel;

namespace {

void TimeFrames(benchmark::State& state, World& w, OffscreenContext& ctx, RenderSystem& rs) {
  for (int i = 0; i < 5; ++i) w.Step(1.0 / 60);  // warm up: batches, uploads, shader JIT
  GlContext::Finish();
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    w.Step(1.0 / 60);
    GlContext::Finish();
    ctx.Swap();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  state.counters["draw_calls"] = rs.stats().drawCalls;
  state.counters["triangles"] = rs.stats().triangles;
}

bool MakeContext(benchmark::State& state, OffscreenContext& ctx) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (ctx.Create(1280, 720)) return true;
  state.SkipWithError(ctx.error().c_str());
  return false;
}

// 300 frames; KESTREL_BENCH_ITERATIONS shortens the run (the test suite's brief run uses it).
int FrameCount() {
  const char* s = std::getenv("KESTREL_BENCH_ITERATIONS");
  const int n = s ? std::atoi(s) : 0;
  return n > 0 ? n : 300;
}

void LevelFrame(benchmark::State& state) {
  OffscreenContext ctx;
  if (!MakeContext(state, ctx)) return;
  World w;
  RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
  testscene::BuildLevelScene(w);
  TimeFrames(state, w, ctx, rs);
  state.counters["static_batches"] = rs.stats().staticBatches;
  state.counters["particles"] = rs.stats().particles;
  if (const char* shot = std::getenv("KESTREL_BENCH_SCREENSHOT")) Screenshot::Capture(shot);
}
BENCHMARK(LevelFrame)->Unit(benchmark::kMillisecond)->Iterations(FrameCount());

void Reference500Cubes(benchmark::State& state) {
  OffscreenContext ctx;
  if (!MakeContext(state, ctx)) return;
  World w;
  RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
  rs.batching = false;
  {
    BuildScope scope(w);
    w.CreateGameObject("Cam").AddComponent<Camera>();
    w.CreateGameObject("Sun").transform().setEulerAngles({50, 30, 0});
    w.Find("Sun")->AddComponent<Light>();
    auto cube = Mesh::Box();
    auto mat = Material::Create(Color::Hex(0xc04040));
    for (int i = 0; i < 500; ++i) {
      auto& go = w.CreateGameObject("Cube");
      go.transform().setPosition({static_cast<float>(i % 25 - 12) * 1.6f, static_cast<float>(i / 25 % 20 - 10) * 1.0f, 30});
      auto& r = go.AddComponent<MeshRenderer>();
      r.mesh = cube;
      r.material = mat;
    }
  }
  TimeFrames(state, w, ctx, rs);
}
BENCHMARK(Reference500Cubes)->Unit(benchmark::kMillisecond)->Iterations(FrameCount());

}  // namespace

BENCHMARK_MAIN();
