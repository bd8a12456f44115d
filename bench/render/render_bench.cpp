// Frame time of the level-like scene at 1280x720 in an offscreen GL context (Mesa llvmpipe
// here): the whole frame (game step, culling, batching, drawing) with glFinish in the loop,
// since offscreen swaps do not wait for rendering. Reports median and p95 ms per frame.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "level_scene.h"
#include "platform/app/offscreen_context.h"
#include "platform/core/screen.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"

using namespace kestrel;

namespace {

void LevelFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  OffscreenContext ctx;
  if (!ctx.Create(1280, 720)) {
    state.SkipWithError(ctx.error().c_str());
    return;
  }
  World w;
  RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
  testscene::BuildLevelScene(w);
  for (int i = 0; i < 5; ++i) w.Step(1.0 / 60);  // warm up: batches, uploads, shader JIT
  glFinish();
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    w.Step(1.0 / 60);
    glFinish();
    ctx.Swap();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  state.counters["draw_calls"] = rs.stats().drawCalls;
  state.counters["triangles"] = rs.stats().triangles;
  state.counters["static_batches"] = rs.stats().staticBatches;
  state.counters["particles"] = rs.stats().particles;
  if (const char* shot = std::getenv("KESTREL_BENCH_SCREENSHOT")) Screenshot::Capture(shot);
}
BENCHMARK(LevelFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
