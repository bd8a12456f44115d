// Soak: plays level after level through the menu in one process, the way a long session (or
// a tool driving the game for hours) does, and reports memory per level, so that anything
// kept forever shows as growth.
//
// Each round goes through the driver as an outside tool would: the menu, level selection, the
// game scene with the door open, a crash, the fail page and back home; it reads the log like
// a tool that follows it. Every frame is drawn, as in a window (at 640x360 in an offscreen
// context, so meshes, batches, textures and the driver's buffers come and go with each level);
// --no-draw leaves the renderer out. Memory is the heap in use (exact; the software GL
// driver's allocations included) and the resident size.
//
//   bench_soak [--seconds S] [--levels N] [--max-growth PERCENT] [--no-draw]
//
// Default 600 s ($KESTREL_BENCH_SECONDS overrides). Prints one JSON line per checkpoint and a
// summary; with --max-growth the exit status is 1 when the heap grew more than that from the
// end of the warm-up to the end.
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game_main.h"
#include "platform/app/offscreen_context.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/driver/driver.h"
#include "platform/render/gl_context.h"
#include "platform/render/render_system.h"
#include "platform/store/saved_state.h"
#include "scenes/save_warning_overlay.h"

using namespace kestrel;

namespace {

size_t HeapBytes() { return mallinfo2().uordblks; }

size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

class Session {
 public:
  explicit Session(World& w) : driver_(w) {}
  Json Ask(const Json& request) {
    Json a = Json::parse(driver_.HandleLine(request.dump()));
    if (!a.value("ok", false)) {
      std::fprintf(stderr, "soak: %s -> %s\n", request.dump().c_str(), a.dump().c_str());
      std::exit(2);
    }
    return a;
  }
  void Call(const char* path, const char* component, const char* method, Json args = Json::array()) {
    Ask({{"cmd", "call"}, {"path", path}, {"component", component}, {"method", method}, {"args", args}});
  }
  void Advance(double seconds) { Ask({{"cmd", "advance"}, {"seconds", seconds}}); }

  // One level, start to finish, through the menu.
  void PlayLevel(int level) {
    Ask({{"cmd", "frame_time"}, {"seconds", 0.1}});  // the menu's waits pass in few frames
    Ask({{"cmd", "load"}, {"scene", "MainMenu"}});
    Call("/PageHandler", "PageHandler", "Open_LevelSelection");
    Advance(0.2);
    Call("/Canvas/LevelSelectionPage", "LevelSelection", "SelectLevel", {level});
    Advance(3.3);  // the loading page, then the game scene
    Ask({{"cmd", "frame_time"}, {"seconds", 1.0 / 60}});
    Ask({{"cmd", "set"}, {"path", "/GameManager"}, {"component", "GameManager"}, {"field", "startGame"}, {"value", true}});
    Advance(0.5);
    Call("/GameManager", "GameManager", "YouCrashed");
    Ask({{"cmd", "frame_time"}, {"seconds", 0.1}});
    Advance(8.5);  // the continue offer runs out; the fail page pays
    Json shown = Ask({{"cmd", "get"}, {"path", "/Canvas/LevelFail"}, {"component", "GameObject"}, {"field", "activeSelf"}});
    if (shown["value"] != true) {
      std::fprintf(stderr, "soak: level %d did not end on its fail page\n", level);
      std::exit(2);
    }
    Ask({{"cmd", "log"}, {"since", logNext_}});
    logNext_ = LogSink::Count();
    GlContext::Finish();  // the frames drawn are done with before memory is read
  }

 private:
  Driver driver_;
  size_t logNext_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  double seconds = 600;
  if (const char* env = std::getenv("KESTREL_BENCH_SECONDS"); env && *env) seconds = std::atof(env);
  long levels = -1;
  double maxGrowth = -1;
  bool draw = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool valued = a == "--seconds" || a == "--levels" || a == "--max-growth";
    if (valued && i + 1 >= argc) {
      std::fprintf(stderr, "bench_soak: %s needs a value\n", a.c_str());
      return 2;
    }
    if (a == "--seconds") seconds = std::atof(argv[++i]);
    else if (a == "--levels") levels = std::atol(argv[++i]);
    else if (a == "--max-growth") maxGrowth = std::atof(argv[++i]);
    else if (a == "--no-draw") draw = false;
    else if (a.rfind("--benchmark_", 0) != 0) {  // the benchmark runner's own options are let through
      std::fprintf(stderr, "bench_soak: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  LogSink::SetEcho(false);
  OffscreenContext context;
  if (draw && !context.Create(640, 360)) {
    std::fprintf(stderr, "bench_soak: no offscreen GL context here (%s); run with --no-draw\n", context.error().c_str());
    return 2;
  }
  const std::string dir = std::filesystem::temp_directory_path().string() + "/kestrel-soak-" + std::to_string(getpid());
  SavedState::Open(dir + "/saved_state.db");
  SavedState::SetInt("levelUnlocked", 15);
  {
    World world;
    if (draw) world.AddSystem(std::make_unique<RenderSystem>());
    RegisterScenes(world);
    BuildSaveWarning(world);
    Session session(world);

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    // The first rounds fill caches (fonts, meshes, the allocator's pools); growth counts after.
    // Drawn, the software GL driver's caches (compiled shader variants and the like) take a
    // couple of hundred levels to fill.
    const int warmUp = draw ? 200 : 30;
    size_t heapAtWarm = 0, rssAtWarm = 0;
    double warmAt = 0;
    long played = 0;
    double nextReport = 0;
    while ((levels < 0 || played < levels) && (elapsed() < seconds || played < warmUp + 2)) {
      session.PlayLevel(static_cast<int>(played % 15) + 1);
      ++played;
      if (played == warmUp) {
        heapAtWarm = HeapBytes();
        rssAtWarm = ResidentBytes();
        warmAt = elapsed();
      }
      if (elapsed() >= nextReport) {
        std::printf("{\"seconds\":%.0f,\"levels\":%ld,\"heap_bytes\":%zu,\"rss_bytes\":%zu,\"log_lines\":%zu}\n", elapsed(),
                    played, HeapBytes(), ResidentBytes(), LogSink::Count());
        std::fflush(stdout);
        nextReport = elapsed() + 30;
      }
    }
    const size_t heapEnd = HeapBytes(), rssEnd = ResidentBytes();
    const long counted = played - warmUp;
    const double perLevel = counted > 0 ? (static_cast<double>(heapEnd) - static_cast<double>(heapAtWarm)) / counted : 0;
    const double growth = heapAtWarm ? 100.0 * (static_cast<double>(heapEnd) - static_cast<double>(heapAtWarm)) / heapAtWarm : 0;
    const double rssGrowth = rssAtWarm ? 100.0 * (static_cast<double>(rssEnd) - static_cast<double>(rssAtWarm)) / rssAtWarm : 0;
    std::printf("{\"summary\":true,\"levels\":%ld,\"seconds\":%.1f,\"levels_per_second\":%.2f,\"heap_at_warm_up\":%zu,"
                "\"heap_at_end\":%zu,\"heap_bytes_per_level\":%.1f,\"heap_growth_percent\":%.2f,\"rss_at_warm_up\":%zu,"
                "\"rss_at_end\":%zu,\"rss_growth_percent\":%.2f,\"log_lines\":%zu}\n",
                played, elapsed(), played / elapsed(), heapAtWarm, heapEnd, perLevel, growth, rssAtWarm, rssEnd, rssGrowth,
                LogSink::Count());
    (void)warmAt;
    SavedState::Close();
    std::filesystem::remove_all(dir);
    if (maxGrowth >= 0 && growth > maxGrowth) return 1;
  }
  return 0;
}
