// Frame time of the game's own level at 1280x720 in an offscreen GL context (Mesa llvmpipe on
// this machine; LP_NUM_THREADS sets its thread count, all cores by default): the whole frame
// as the window runs it (game step with physics, culling, batching, drawing, the HUD), with
// glFinish in the loop, since offscreen swaps do not wait for rendering. Two moments of level
// 1: at the start, the bike waiting in its container, and riding, the autoplay bot on the
// road and fighting; and the main menu page over its 3D display. Reports median and p95 ms
// per frame, and the same figures for a reference measured in the same run: 500 lit cubes
// as 500 draw calls (batching off).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <vector>

#include "autoplay/autoplay_director.h"
#include "game_main.h"
#include "level/game_manager.h"
#include "platform/app/offscreen_context.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/gl_context.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/store/saved_state.h"

using namespace kestrel;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kFrame = 1.0 / 60;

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

void TimeFrames(benchmark::State& state, World& w, OffscreenContext& ctx, RenderSystem& rs) {
  for (int i = 0; i < 5; ++i) w.Step(kFrame);  // warm up: batches, uploads, shader JIT
  GlContext::Finish();
  std::vector<double> ms;
  const double cpu0 = ProcessCpuMs();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    w.Step(kFrame);
    GlContext::Finish();
    ctx.Swap();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  const double cpu = ProcessCpuMs() - cpu0;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  state.counters["cpu_ms_all_threads"] = cpu / static_cast<double>(ms.size());
  state.counters["draw_calls"] = rs.stats().drawCalls;
  state.counters["triangles"] = rs.stats().triangles;
  state.counters["static_batches"] = rs.stats().staticBatches;
  state.counters["particles"] = rs.stats().particles;
}

bool MakeContext(benchmark::State& state, OffscreenContext& ctx) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (ctx.Create(kWidth, kHeight)) return true;
  state.SkipWithError(ctx.error().c_str());
  return false;
}

// Level 1 played by the bot; `ride` false keeps the bike in its container (the bot never
// shoots the door).
void LevelFrame(benchmark::State& state, bool ride) {
  OffscreenContext ctx;
  if (!MakeContext(state, ctx)) return;
  LogSink::SetEcho(false);
  SavedState::Close();  // an in-memory store: the machine's saved progress stays untouched
  Screen::SetSize(kWidth, kHeight);
  World w;
  RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
  RegisterScenes(w);
  std::ostringstream report;
  AutoplayPlan plan;
  plan.levels = {1};
  plan.shoot = ride;
  plan.seed = 7;
  plan.report = &report;
  w.CreateGameObject("AutoplayDirector").AddComponent<AutoplayDirector>().plan = plan;
  // Until the level has loaded (and, riding, play has begun), then a little more so the
  // bike is under way.
  // (Drawn small meanwhile: only the timed frames need the full size.)
  rs.renderScale = 0.25f;
  double settle = -1;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    w.Step(kFrame);
    GameManager* gm = GameManager::_instance.get();
    if (settle < 0 && gm && (!ride || gm->startGame)) settle = w.time().time + (ride ? 2.0 : 0.5);
    if (settle >= 0 && w.time().time >= settle) break;
  }
  GameManager* gm = GameManager::_instance.get();
  if (!gm || (ride && !gm->startGame)) {
    state.SkipWithError("level 1 did not start");
    return;
  }
  rs.renderScale = 1;
  TimeFrames(state, w, ctx, rs);
  if (const char* shot = std::getenv("KESTREL_BENCH_SCREENSHOT")) {
    const std::string path = std::string(shot) + (ride ? "_riding.png" : "_start.png");
    Screenshot::Capture(path);
  }
  Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight);
  SavedState::Close();
}

void LevelStart(benchmark::State& state) { LevelFrame(state, false); }
void LevelRiding(benchmark::State& state) { LevelFrame(state, true); }
BENCHMARK(LevelStart)->Unit(benchmark::kMillisecond)->Iterations(Frames());
BENCHMARK(LevelRiding)->Unit(benchmark::kMillisecond)->Iterations(Frames());

// The main menu page as it opens: the workshop, the bike on its turntable, the page.
void MenuFrame(benchmark::State& state) {
  OffscreenContext ctx;
  if (!MakeContext(state, ctx)) return;
  LogSink::SetEcho(false);
  SavedState::Close();
  Screen::SetSize(kWidth, kHeight);
  World w;
  RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
  RegisterScenes(w);
  w.scenes().LoadSceneNow("MainMenu");
  rs.renderScale = 0.25f;
  for (int frame = 0; frame < 60 * 4; ++frame) w.Step(kFrame);
  rs.renderScale = 1;
  TimeFrames(state, w, ctx, rs);
  if (const char* shot = std::getenv("KESTREL_BENCH_SCREENSHOT")) Screenshot::Capture(std::string(shot) + "_menu.png");
  SavedState::Close();
}
BENCHMARK(MenuFrame)->Unit(benchmark::kMillisecond)->Iterations(Frames());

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
BENCHMARK(Reference500Cubes)->Unit(benchmark::kMillisecond)->Iterations(Frames());

}  // namespace

BENCHMARK_MAIN();
