#pragma once
// Start-up of the game binary: the command line, the run's set-up (log file, seeded random,
// data directory, saved state), the scene list, and the headless and driver runs.
#include <cstdint>
#include <optional>
#include <string>

namespace kestrel {

class World;

struct LaunchOptions {
  bool headless = false;
  bool driver = false;               // implies headless
  std::optional<uint64_t> seed;      // random seed; a fresh one (logged) when absent
  std::string dataDir;               // overrides KESTREL_DATA_DIR and the XDG default
  std::string scene;                 // name or build index of the first scene; "" = index 0
  double seconds = 3;                // length of a headless run, in game seconds
  bool showFps = false;              // frame rate on screen (window only)
  float renderScale = 1;             // window: 3D view drawn at this fraction of the size
  bool fixedRenderScale = false;     // given on the command line: no adapting to the frame rate
  int maxFrames = 0;                 // stop after this many frames (0: window until closed,
                                     // headless for `seconds`)
  std::string screenshot;            // window: PNG of the last frame of a --frames run
  std::string autoplay;              // levels the bot plays: a number or "all"; "" = no bot
  bool autoplayShoot = true;         // --autoplay-no-shoot: the bot never fires
  bool autoplaySteer = true;         // --autoplay-no-steer: the bot only aims and shoots
  bool career = false;               // --career: through the menu's shops from a fresh install
  bool autoplayTrace = false;        // --autoplay-trace: the bot logs what it sees and does
  double frameSeconds = 1.0 / 60.0;  // fixed frame of headless runs
  std::string configHost;            // --config-host: remote configuration host ("" = none)
  std::string caFile;                // --ca-file: extra trusted certificates (PEM)
  bool offline = false;              // --offline: the network reports itself unreachable
  std::string adSandbox;             // --ad-sandbox: JSON behaviour of the sandbox ad networks
  std::string gameService;           // --game-service: settings of the local game service (JSON)
  std::string pushEndpoint;          // --push-endpoint: the push service ("" = $KESTREL_PUSH_ENDPOINT or none)
  std::string clock;                 // --clock: local start time of the calendar clock ("" = system)
  std::string notificationOpened;    // --notification-opened: a tapped notification (JSON)
};

enum class ParseResult { run, help, error };

ParseResult ParseCommandLine(int argc, const char* const* argv, LaunchOptions& out, std::string& error);
std::string Usage();

// Every scene the game has, with its build index. Later scenes add their line here.
void RegisterScenes(World& world);

// Log file, seed, data directory and saved state, in that order. Returns the seed used.
uint64_t SetUpRun(const LaunchOptions& options);
// Reads every content file the game ships (levels, shops, guns, bike looks); "" when all are
// sound, else the fault, naming the file.
std::string CheckGameContent();
// Builds the first scene now; false (with `error`) when it is not registered.
bool LoadFirstScene(World& world, const LaunchOptions& options, std::string& error);

// Runs the first scene for `options.seconds` (or `options.maxFrames` frames when given) at a
// fixed 1/60 s frame and prints a summary.
int RunHeadless(World& world, const LaunchOptions& options);
// Puts the autoplay director into the world; it loads each level itself. False (with `error`)
// when the levels asked for do not exist.
bool StartAutoplay(World& world, const LaunchOptions& options, uint64_t seed, std::string& error);
// Headless autoplay: fixed frames until the bot has played every level; 0 when all completed,
// 1 when any did not.
int RunAutoplayHeadless(World& world, const LaunchOptions& options);
// Answers driver requests on stdin until "quit" or end of input.
int RunDriver(World& world);

}  // namespace kestrel
