// Frame time of the game's own levels at 1280x720 in an offscreen GL context (Mesa llvmpipe on
// this machine; LP_NUM_THREADS sets its thread count, all cores by default): the whole frame
// as the window runs it (game step with physics, culling, batching, drawing, the HUD), with
// glFinish in the loop, since offscreen swaps do not wait for rendering.
//
// Cases: the start of levels 1, 5, 10, 13 and 15 (the bike in its container, the door
// rising, the ride out into the level's scenery and traffic), and a firefight on level 1 (the bot riding and
// shooting, timed from its first kill, with the explosion and its smoke in view). Each case
// alternates rounds with a reference measured in the same run, 500 lit cubes as 500 draw
// calls; each side keeps its best round, so load from other processes does not decide the
// ratio. `Menu` is the main menu page over its 3D display (the workshop, the bike on its
// turntable), measured the same way. `Adaptive` plays the firefight with the window's adaptive view scale fed by the
// measured frame times, on two software-GL threads (a small machine): in a child process of
// this program unless LP_NUM_THREADS already says 2.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "autoplay/autoplay_director.h"
#include "game_main.h"
#include "level/game_manager.h"
#include "level/level_data.h"
#include "platform/app/offscreen_context.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/render/adaptive_resolution.h"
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

int EnvInt(const char* name, int fallback) {
  const char* s = std::getenv(name);
  const int v = s ? std::atoi(s) : 0;
  return v > 0 ? v : fallback;
}
// 300 frames a round; KESTREL_BENCH_ITERATIONS shortens the run (the test suite's brief run).
int Frames() { return EnvInt("KESTREL_BENCH_ITERATIONS", 300); }
int Rounds() { return EnvInt("KESTREL_BENCH_ROUNDS", 3); }

// CPU time of every thread of the process (the software rasterizer's included), ms: steadier
// than the wall clock on a machine others are loading.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Figures {
  double median = 0, p95 = 0, cpu = 0;
  double missedShare = 0;  // frames slower than a 60 fps window tolerates (1/55 s)
  RenderSystem::Stats stats;
  double scale = 1;  // the view scale the last frame was drawn at
  bool ok = false;
  bool BetterThan(const Figures& o) const { return !o.ok || median < o.median; }
};

Figures Summarise(std::vector<double> ms, double cpuMs) {
  Figures f;
  if (ms.empty()) return f;
  std::sort(ms.begin(), ms.end());
  f.median = ms[ms.size() / 2];
  f.p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  f.cpu = cpuMs / static_cast<double>(ms.size());
  const auto missed = std::count_if(ms.begin(), ms.end(), [](double m) { return m > 1e3 / 55; });
  f.missedShare = static_cast<double>(missed) / static_cast<double>(ms.size());
  f.ok = true;
  return f;
}

// One context for the whole run: making one per case would reload the driver's shaders.
OffscreenContext* Context(std::string& error) {
  static std::unique_ptr<OffscreenContext> ctx;
  static std::string why;
  if (!ctx && why.empty()) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto c = std::make_unique<OffscreenContext>();
    if (c->Create(kWidth, kHeight))
      ctx = std::move(c);
    else
      why = c->error();
  }
  error = why;
  return ctx.get();
}

// Where a frame's time goes: the game step (physics, updates), each phase of the render system
// on the main thread, and the wait for the rasterizer's threads (glFinish and the swap).
struct FramePhases {
  static constexpr int kCount = RenderSystem::Stats::kPhaseCount + 3;
  std::array<double, kCount> ms{};  // game, the render phases, render other, finish
  int physicsSteps = 0;
  int cellsBaked = 0;
  static std::string Name(int i) {
    if (i == 0) return "game";
    if (i <= RenderSystem::Stats::kPhaseCount) return RenderSystem::Stats::kPhaseNames[i - 1];
    return i == kCount - 2 ? "render other" : "gl finish";
  }
};

bool PrintPhases() { return std::getenv("KESTREL_BENCH_PHASES") != nullptr; }

// A table of each phase's median and p95 over all frames, and its mean over the slow frames
// (those at or above the total's p95): what the slow frames spend their extra time on.
void PrintPhaseTable(const std::string& title, const std::vector<double>& total, const std::vector<FramePhases>& frames) {
  if (frames.empty()) return;
  std::vector<double> sorted = total;
  std::sort(sorted.begin(), sorted.end());
  const double p95 = sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
  std::fprintf(stderr, "%s: %zu frames, total median %.2f p95 %.2f ms\n", title.c_str(), total.size(),
               sorted[sorted.size() / 2], p95);
  std::fprintf(stderr, "  %-13s %8s %8s %10s\n", "phase", "median", "p95", "slow mean");
  auto row = [&](const std::string& name, auto value) {
    std::vector<double> v;
    double slow = 0;
    int slowCount = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
      v.push_back(value(frames[i]));
      if (total[i] >= p95) slow += v.back(), ++slowCount;
    }
    std::sort(v.begin(), v.end());
    std::fprintf(stderr, "  %-13s %8.2f %8.2f %10.2f\n", name.c_str(), v[v.size() / 2],
                 v[std::min(v.size() - 1, v.size() * 95 / 100)], slowCount ? slow / slowCount : 0.0);
  };
  for (int p = 0; p < FramePhases::kCount; ++p) row(FramePhases::Name(p), [p](const FramePhases& f) { return f.ms[static_cast<size_t>(p)]; });
  row("physics steps", [](const FramePhases& f) { return static_cast<double>(f.physicsSteps); });
  row("cells baked", [](const FramePhases& f) { return static_cast<double>(f.cellsBaked); });
}

// Times `frames` frames of `w`, each stepped by `dt(lastFrameMs)`.
template <class StepSeconds>
Figures TimeFrames(World& w, OffscreenContext& ctx, RenderSystem& rs, int frames, StepSeconds dt,
                   const std::string& title = "") {
  for (int i = 0; i < 5; ++i) w.Step(kFrame);  // warm up: batches, uploads, shader JIT
  GlContext::Finish();
  std::vector<double> ms;
  std::vector<FramePhases> phases;
  ms.reserve(static_cast<size_t>(frames));
  phases.reserve(static_cast<size_t>(frames));
  double last = kFrame * 1e3;
  const double cpu0 = ProcessCpuMs();
  // Under callgrind with --collect-atstart=no, only the timed frames are counted, on every
  // thread (the rasterizer's too): instruction counts, steady where the wall clock is not.
  CALLGRIND_TOGGLE_COLLECT;
  for (int i = 0; i < frames; ++i) {
    const double t0 = WallMs();
    const double fixed0 = w.time().fixedTime;
    w.Step(dt(last));
    const double t1 = WallMs();
    GlContext::Finish();
    ctx.Swap();
    last = WallMs() - t0;
    ms.push_back(last);
    FramePhases f;
    const RenderSystem::Stats& st = rs.stats();
    f.ms[0] = t1 - t0 - st.renderMs;
    double phaseSum = 0;
    for (int p = 0; p < RenderSystem::Stats::kPhaseCount; ++p) {
      f.ms[static_cast<size_t>(p + 1)] = st.phaseMs[static_cast<size_t>(p)];
      phaseSum += st.phaseMs[static_cast<size_t>(p)];
    }
    f.ms[FramePhases::kCount - 2] = st.renderMs - phaseSum;
    f.ms[FramePhases::kCount - 1] = last - (t1 - t0);
    f.physicsSteps = static_cast<int>(std::lround((w.time().fixedTime - fixed0) / w.time().fixedDeltaTime));
    f.cellsBaked = st.staticCellsBaked;
    phases.push_back(f);
  }
  CALLGRIND_TOGGLE_COLLECT;
  if (PrintPhases() && !title.empty()) PrintPhaseTable(title, ms, phases);
  Figures f = Summarise(std::move(ms), ProcessCpuMs() - cpu0);
  f.stats = rs.stats();
  f.scale = rs.drawnScale();
  return f;
}

enum class Moment { Start, Firefight, Menu };

struct LevelCase {
  int level;
  Moment moment;
  bool adaptive = false;
};

// The level as the bot meets it through the game's own scenes; `Start` times from half a
// second after the level appears (the bot, told not to fight, still shoots the door about a
// second in and rides out), `Firefight` waits for the bot's first kill;
// `Menu` opens the main menu instead and waits for its page to settle.
Figures MeasureLevel(const LevelCase& c, const std::string& screenshot, std::string& error) {
  OffscreenContext* ctx = Context(error);
  if (!ctx) return {};
  LogSink::SetEcho(false);
  SavedState::Close();  // an in-memory store: the machine's saved progress stays untouched
  Screen::SetSize(kWidth, kHeight);
  Figures f;
  {
    World w;
    RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
    RegisterScenes(w);
    std::ostringstream report;
    AutoplayPlan plan;
    plan.levels = {c.level};
    plan.shoot = c.moment == Moment::Firefight;
    plan.seed = 7;
    plan.report = &report;
    if (c.moment == Moment::Menu)
      w.scenes().LoadSceneNow("MainMenu");
    else
      w.CreateGameObject("AutoplayDirector").AddComponent<AutoplayDirector>().plan = plan;
    // Drawn small until the moment comes: only the timed frames need the full size.
    rs.renderScale = 0.25f;
    double until = -1;
    int startTargets = -1;
    for (int frame = 0; frame < 60 * 90 && (until < 0 || w.time().time < until); ++frame) {
      w.Step(kFrame);
      if (c.moment == Moment::Menu) {
        if (until < 0) until = w.time().time + 3;
        continue;
      }
      GameManager* gm = GameManager::_instance.get();
      LevelData* level = LevelData::_instance.get();
      if (until >= 0 || !gm || !level) continue;
      if (c.moment == Moment::Start) {
        until = w.time().time + 0.5;
      } else if (gm->startGame) {
        if (startTargets < 0) startTargets = level->noOfTargets;
        if (level->noOfTargets < startTargets) until = w.time().time + 0.3;  // the wreck burning
      }
    }
    if (until < 0 || (c.moment != Moment::Menu && !GameManager::_instance)) {
      error = "level " + std::to_string(c.level) + (c.moment == Moment::Start ? " did not load" : ": no kill within 90 s");
    } else {
      rs.renderScale = 1;
      const std::string title = c.moment == Moment::Menu ? "menu"
                                : "level " + std::to_string(c.level) +
                                      (c.moment == Moment::Start ? " start" : c.adaptive ? " adaptive" : " firefight");
      if (c.adaptive) {
        // As the window does: the game steps by the measured frame, and the view scale follows it.
        rs.adaptiveScale = true;
        f = TimeFrames(w, *ctx, rs, Frames() * 2, [](double lastMs) { return std::clamp(lastMs * 1e-3, 1e-3, 0.1); }, title);
      } else {
        f = TimeFrames(w, *ctx, rs, Frames(), [](double) { return kFrame; }, title);
      }
      if (!screenshot.empty()) Screenshot::Capture(screenshot);
    }
  }
  Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight);
  SavedState::Close();
  return f;
}

Figures MeasureReference(std::string& error) {
  OffscreenContext* ctx = Context(error);
  if (!ctx) return {};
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
  return TimeFrames(w, *ctx, rs, Frames(), [](double) { return kFrame; });
}

void Report(benchmark::State& state, const Figures& ours, const Figures& ref) {
  state.counters["median_ms"] = ours.median;
  state.counters["p95_ms"] = ours.p95;
  state.counters["cpu_ms"] = ours.cpu;
  state.counters["ref_median_ms"] = ref.median;
  state.counters["ref_cpu_ms"] = ref.cpu;
  state.counters["over_ref"] = ref.median > 0 ? ours.median / ref.median : 0;
  state.counters["draw_calls"] = ours.stats.drawCalls;
  state.counters["triangles"] = ours.stats.triangles;
  state.counters["static_batches"] = ours.stats.staticBatches;
  state.counters["statics_moved_out"] = ours.stats.staticsMovedOut;
  state.counters["occluded"] = ours.stats.occluded;
  state.counters["facing_away"] = ours.stats.facingAway;
  state.counters["pieces_left_out"] = ours.stats.piecesLeftOut;
  state.counters["particles"] = ours.stats.particles;
}

std::string ScreenshotFor(const std::string& name) {
  const char* prefix = std::getenv("KESTREL_BENCH_SCREENSHOT");
  return prefix ? std::string(prefix) + "_" + name + ".png" : std::string();
}

void LevelBench(benchmark::State& state, LevelCase c, const std::string& name) {
  for (auto _ : state) {
    Figures ours, ref;
    std::string error;
    for (int round = 0; round < Rounds() && error.empty(); ++round) {
      const bool last = round + 1 == Rounds();
      Figures o = MeasureLevel(c, last ? ScreenshotFor(name) : "", error);
      if (!error.empty()) break;
      if (o.BetterThan(ours)) ours = o;
      const char* reference = std::getenv("KESTREL_BENCH_REFERENCE");
      if (reference && std::strcmp(reference, "0") == 0) continue;  // counting one case's instructions alone
      Figures r = MeasureReference(error);
      if (r.BetterThan(ref)) ref = r;
    }
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    Report(state, ours, ref);
  }
}

constexpr const char* kAdaptiveThreads = "2";

// The adaptive case on two software-GL threads: the driver takes its thread count when the
// process starts, so a run on more threads measures it in a child process of this program.
// Returns the child's counters, or an empty object with `error` set.
nlohmann::json AdaptiveInChild(std::string& error) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LP_NUM_THREADS=", 15) != 0) env.emplace_back(*e);
  env.push_back(std::string("LP_NUM_THREADS=") + kAdaptiveThreads);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char filter[] = "--benchmark_filter=^Adaptive/", format[] = "--benchmark_format=json", self[] = "bench_render";
  char* argv[] = {self, filter, format, nullptr};
  int out[2];
  if (pipe(out) != 0) {
    error = "adaptive: no pipe";
    return {};
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execve("/proc/self/exe", argv, envp.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "adaptive: the run on " + std::string(kAdaptiveThreads) + " GL threads failed";
    return {};
  }
  const nlohmann::json report = nlohmann::json::parse(text, nullptr, false);
  if (!report.is_object() || !report.contains("benchmarks") || report["benchmarks"].empty()) {
    error = "adaptive: the run on " + std::string(kAdaptiveThreads) + " GL threads reported nothing";
    return {};
  }
  const nlohmann::json& b = report["benchmarks"][0];
  if (b.contains("error_message")) error = b["error_message"].get<std::string>();
  return b;
}

// The adaptive case keeps its last round (its scale settles over the run; a best round would
// pick the one that shrank most).
void AdaptiveBench(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    const char* threads = std::getenv("LP_NUM_THREADS");
    if (!threads || std::strcmp(threads, kAdaptiveThreads) != 0) {
      const nlohmann::json child = AdaptiveInChild(error);
      if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
      }
      for (const char* k : {"median_ms", "p95_ms", "cpu_ms", "fps", "missed_60_pct", "view_scale", "gl_threads"})
        if (child.contains(k) && child[k].is_number()) state.counters[k] = child[k].get<double>();
      continue;
    }
    Figures f = MeasureLevel({1, Moment::Firefight, true}, ScreenshotFor("adaptive"), error);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.counters["median_ms"] = f.median;
    state.counters["p95_ms"] = f.p95;
    state.counters["cpu_ms"] = f.cpu;
    state.counters["fps"] = f.median > 0 ? 1e3 / f.median : 0;
    state.counters["missed_60_pct"] = f.missedShare * 100;
    state.counters["view_scale"] = f.scale;
    state.counters["gl_threads"] = std::atoi(threads);
  }
}

struct Registered {
  Registered() {
    for (int level : {1, 5, 10, 13, 15}) {
      const std::string name = "Level" + std::to_string(level) + "Start";
      benchmark::RegisterBenchmark(name.c_str(), [level, name](benchmark::State& s) { LevelBench(s, {level, Moment::Start}, name); })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
    }
    benchmark::RegisterBenchmark("Firefight", [](benchmark::State& s) { LevelBench(s, {1, Moment::Firefight}, "firefight"); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("Menu", [](benchmark::State& s) { LevelBench(s, {0, Moment::Menu}, "menu"); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("Adaptive", AdaptiveBench)->Unit(benchmark::kMillisecond)->Iterations(1);
  }
} registered;

}  // namespace

BENCHMARK_MAIN();
