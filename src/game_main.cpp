/*
 * Turns the command line into LaunchOptions, prepares the process-wide services and runs the game
 * without a window, under the autoplay bot or under the JSON driver. ParseCommandLine validates
 * the options, and SetUpRun applies most of them and returns the random seed that StartAutoplay
 * needs. Scenes must be registered before LoadFirstScene can find one, and StartAutoplay must have
 * created its director before RunAutoplayHeadless looks for it. Problems with options, scenes or
 * content come back as text, which leaves the reporting to the caller.
 */
#include "game_main.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <system_error>

#include "autoplay/autoplay_director.h"
#include "progress/gun_stats.h"
#include "level/level_content.h"
#include "progress/shop_catalog.h"
#include "platform/core/content_file.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/driver/driver.h"
#include "platform/net/net_settings.h"
#include "platform/services/ad_sandbox.h"
#include "platform/services/local_game_service.h"
#include "platform/services/push_rest_client.h"
#include "platform/services/push_service.h"
#include "platform/core/clock.h"
#include "platform/store/saved_state.h"
#include "playservices/game_service_content.h"
#include "scenes/ads_check_scene.h"
#include "scenes/ingame_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/startup_scene.h"

namespace kestrel {

namespace {

// Serves both as the step of RunHeadless and as the divisor that turns seconds into frames, so the
// two cannot disagree.
constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;

// The whole text must be used up, so "12x" fails. from_chars reads no sign for an unsigned type,
// which makes "-1" an error instead of a huge number.
bool ParseU64(const std::string& s, uint64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// Accepts a finite number from zero up and refuses trailing text, infinity and NaN. Despite the
// name it has nothing specific to time: --render-scale uses it as well and adds its own limits.
bool ParseSeconds(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out) && out >= 0;
}

// Unlike ParseU64 this accepts a minus sign, so callers have to deal with negatives themselves:
// --frames rejects them, and LoadFirstScene asks whether such a scene exists.
bool ParseIndex(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

void OpenLogFile() {
  std::string dir = Paths::StateDir();
  // Failing to create the directory is not fatal; the run goes on with the log on stderr.
  if (!Paths::EnsureDir(dir)) {
    LogWarning("Cannot create the state directory ", dir, "; logging to stderr only");
    return;
  }
  std::string file = dir + "/kestrel.log";
  std::error_code ec;
  // Keep the previous run's log beside this one.
  if (std::filesystem::exists(file, ec)) std::filesystem::rename(file, file + ".1", ec);
  // Must come after the rename above, since both use the same path. The file calls take an error
  // code, so a failed rename does not throw and the run still gets its log.
  LogSink::SetFile(file);
}

}  // namespace

// This text and the chain of comparisons in ParseCommandLine are separate lists; a new option has
// to be added to both.
std::string Usage() {
  return "Usage: kestrel [options]\n"
         "  --headless         run without a window or audio device\n"
         "  --driver           answer JSON requests on stdin (implies --headless; see docs/automation.md)\n"
         "  --seed N           seed the random generator (repeatable runs)\n"
         "  --data-dir DIR     keep the saved state in DIR (else $KESTREL_DATA_DIR, else the XDG data dir)\n"
         "  --scene NAME|INDEX first scene (default: build index 0)\n"
         "  --seconds S        length of a headless run in game seconds (default 3)\n"
         "  --fps              show the frame rate (window title and in play)\n"
         "  --frames N         stop after N frames (smoke runs; headless: instead of --seconds)\n"
         "  --render-scale S   window: draw the 3D view at S (0.25..1) of the size (default: between\n"
         "                     0.5 and 1, smaller while frames are slow)\n"
         "  --screenshot FILE  window: save the last frame of a --frames run as a PNG\n"
         "  --autoplay LEVEL   the bot plays LEVEL (a number or \"all\") and prints one JSON line per level\n"
         "  --autoplay-no-shoot  the bot aims and rides but never fires\n"
         "  --autoplay-no-steer  the bot only aims and shoots: no tilt, no brake, no back\n"
         "  --career           with --autoplay: start from a fresh install (saved state in memory, the\n"
         "                     real one untouched), buy the best bike and gun affordable in the shops\n"
         "                     before each level, pick it on level selection, replay a failed level\n"
         "  --autoplay-trace   the bot logs its target, aim, speed and health twice a second\n"
         "  --frame-time S     fixed frame of headless runs in seconds (default 1/60)\n"
         "  --config-host URL  fetch the remote configuration from this https host (else $KESTREL_CONFIG_HOST;\n"
         "                     none: no request, built-in defaults)\n"
         "  --ca-file FILE     also trust the certificates in FILE (PEM; else $KESTREL_CA_FILE)\n"
         "  --offline          run as if there were no network\n"
         "  --ad-sandbox JSON  behaviour of the sandbox ad networks, e.g. '{\"admob\":{\"videoFill\":false}}'\n"
         "                     (see docs/automation.md, \"Ad networks\")\n"
         "  --game-service JSON  local game service behaviour, e.g. '{\"signIn\":\"accept\",\"player\":\"Ann\"}'\n"
         "                     (signIn prompt|accept|decline; headless runs decline unless told)\n"
         "  --push-endpoint URL  the push service for return notifications (else $KESTREL_PUSH_ENDPOINT;\n"
         "                     none: nothing is queued). tools/push-sandbox runs a local one\n"
         "  --clock YYYY-MM-DDTHH:MM:SS  start the calendar clock at this local time (it runs on from there)\n"
         "  --notification-opened JSON  the game was opened by tapping a notification, e.g.\n"
         "                     '{\"id\":\"n-1\",\"data\":{\"coins\":\"500\"}}'\n"
         "  --help             show this text\n";
}

// Reads the arguments from left to right and stops at the first error or at --help, so a mistake
// before --help is reported instead of the help text. Options already accepted stay written in out
// when it stops. When an option that takes a value is repeated, the last one wins: "--seed 1
// --seed 2" leaves 2.
ParseResult ParseCommandLine(int argc, const char* const* argv, LaunchOptions& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool inlineValue = false;
    // Splits at the first equals sign, so a value may contain more of them: "--data-dir=a=b" gives
    // "a=b". Arguments that do not start with two dashes are left whole.
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    // A value after an equals sign is used even when it is empty, which is why several options
    // test for that separately. Otherwise the next argument is consumed by advancing i, whatever
    // it looks like, so "--frames -5" reaches the range check with "-5".
    auto takeValue = [&]() -> bool {
      if (inlineValue) return true;
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      value = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") return ParseResult::help;
    if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--driver") {
      out.driver = true;
      // The driver needs the headless flag as well, because SetUpRun looks only at that flag when
      // it chooses the sign-in behaviour.
      out.headless = true;
    } else if (arg == "--seed") {
      uint64_t seed = 0;
      if (!takeValue()) return ParseResult::error;
      if (!ParseU64(value, seed)) {
        error = "--seed needs a non-negative integer, not \"" + value + "\"";
        return ParseResult::error;
      }
      // Set only after a valid parse. An unset seed is what makes SetUpRun draw a random one, so 0
      // remains a usable seed.
      out.seed = seed;
    } else if (arg == "--data-dir") {
      if (!takeValue()) return ParseResult::error;
      if (value.empty()) {
        error = "--data-dir needs a directory";
        return ParseResult::error;
      }
      out.dataDir = value;
    } else if (arg == "--scene") {
      if (!takeValue()) return ParseResult::error;
      out.scene = value;
    } else if (arg == "--fps") {
      out.showFps = true;
    } else if (arg == "--frames") {
      if (!takeValue()) return ParseResult::error;
      // Zero is accepted, and RunHeadless then treats it as no frame limit and goes by the
      // seconds.
      if (!ParseIndex(value, out.maxFrames) || out.maxFrames < 0) {
        error = "--frames needs a non-negative integer, not \"" + value + "\"";
        return ParseResult::error;
      }
    } else if (arg == "--render-scale") {
      double scale = 0;
      if (!takeValue()) return ParseResult::error;
      if (!ParseSeconds(value, scale) || scale < 0.25 || scale > 1) {
        error = "--render-scale needs a number from 0.25 to 1, not \"" + value + "\"";
        return ParseResult::error;
      }
      out.renderScale = static_cast<float>(scale);
      // Records that the scale was chosen by the user, which the number alone cannot show.
      out.fixedRenderScale = true;
    } else if (arg == "--screenshot") {
      if (!takeValue()) return ParseResult::error;
      out.screenshot = value;
    } else if (arg == "--autoplay") {
      if (!takeValue()) return ParseResult::error;
      if (value.empty()) {
        error = "--autoplay needs a level number or \"all\"";
        return ParseResult::error;
      }
      out.autoplay = value;
    } else if (arg == "--autoplay-no-shoot") {
      out.autoplayShoot = false;
    } else if (arg == "--autoplay-no-steer") {
      out.autoplaySteer = false;
    } else if (arg == "--career") {
      out.career = true;
    } else if (arg == "--autoplay-trace") {
      out.autoplayTrace = true;
    } else if (arg == "--frame-time") {
      if (!takeValue()) return ParseResult::error;
      // Zero is refused because such a step would add no game time, and the autoplay loop relies
      // on steps to reach its end.
      if (!ParseSeconds(value, out.frameSeconds) || out.frameSeconds <= 0 || out.frameSeconds > 0.1) {
        error = "--frame-time needs seconds in (0, 0.1], not \"" + value + "\"";
        return ParseResult::error;
      }
    } else if (arg == "--config-host") {
      if (!takeValue()) return ParseResult::error;
      std::string why;
      // An empty result signals refusal, with the reason in why. What is kept is the normalised
      // form, not the text as typed.
      out.configHost = Net::NormalizeHost(value, why);
      if (out.configHost.empty()) {
        error = "--config-host: " + why;
        return ParseResult::error;
      }
    } else if (arg == "--ca-file") {
      if (!takeValue()) return ParseResult::error;
      if (value.empty()) {
        error = "--ca-file needs a file";
        return ParseResult::error;
      }
      out.caFile = value;
    } else if (arg == "--offline") {
      out.offline = true;
    } else if (arg == "--ad-sandbox") {
      if (!takeValue()) return ParseResult::error;
      try {
        // Takes effect during parsing, unlike the other options, which wait for SetUpRun. The two
        // handlers below separate text that raises a JSON error from settings that Apply rejects
        // as invalid arguments.
        AdSandbox::Apply(nlohmann::json::parse(value));
      } catch (const nlohmann::json::exception& e) {
        error = std::string("--ad-sandbox needs a JSON object: ") + e.what();
        return ParseResult::error;
      } catch (const std::invalid_argument& e) {
        error = std::string("--ad-sandbox: ") + e.what();
        return ParseResult::error;
      }
      out.adSandbox = value;
    } else if (arg == "--game-service") {
      if (!takeValue()) return ParseResult::error;
      try {
        // The settings are applied to a throwaway object just to find errors early. SetUpRun
        // parses the same text again for the real service.
        GameServiceSettings check;
        check.Apply(Json::parse(value));
      } catch (const std::exception& e) {
        error = std::string("--game-service: ") + e.what();
        return ParseResult::error;
      }
      out.gameService = value;
    } else if (arg == "--push-endpoint") {
      if (!takeValue()) return ParseResult::error;
      std::string why;
      out.pushEndpoint = PushService::CheckEndpoint(value, why);
      if (out.pushEndpoint.empty()) {
        error = "--push-endpoint: " + why;
        return ParseResult::error;
      }
    } else if (arg == "--clock") {
      if (!takeValue()) return ParseResult::error;
      // Only validity is tested here and the text is kept. SetUpRun dereferences the result of a
      // second parse without a test, so it depends on this check.
      if (!Clock::ParseLocal(value)) {
        error = "--clock needs a local time YYYY-MM-DDTHH:MM:SS, not \"" + value + "\"";
        return ParseResult::error;
      }
      out.clock = value;
    } else if (arg == "--notification-opened") {
      if (!takeValue()) return ParseResult::error;
      // The false argument turns off exceptions, so malformed text comes back as a discarded value
      // and must be tested for.
      Json n = Json::parse(value, nullptr, false);
      if (n.is_discarded()) {
        error = "--notification-opened needs a JSON object {\"id\":ID,\"data\":{...}}";
        return ParseResult::error;
      }
      // An empty string from CheckOpened means the content is acceptable; anything else is the
      // reason for refusal.
      if (std::string why = PushService::CheckOpened(n); !why.empty()) {
        error = "--notification-opened: " + why;
        return ParseResult::error;
      }
      out.notificationOpened = value;
    } else if (arg == "--seconds") {
      if (!takeValue()) return ParseResult::error;
      if (!ParseSeconds(value, out.seconds)) {
        error = "--seconds needs a non-negative number, not \"" + value + "\"";
        return ParseResult::error;
      }
    } else {
      error = "unknown option \"" + arg + "\"";
      return ParseResult::error;
    }
  }
  // Checked after the loop so that --career may stand before or after --autoplay.
  if (out.career && out.autoplay.empty()) {
    error = "--career goes with --autoplay (say \"--autoplay all --career\")";
    return ParseResult::error;
  }
  return ParseResult::run;
}

// Each scene is registered under a name and a build index, which is why LoadFirstScene can accept
// either.
void RegisterScenes(World& world) {
  world.scenes().Register(kStartupSceneName, kStartupSceneIndex, BuildStartupScene);
  world.scenes().Register(kMenuSceneName, kMenuSceneIndex, BuildMenuScene);
  world.scenes().Register(kInGameSceneName, kInGameSceneIndex, [](World& w) { BuildInGameScene(w); });
  world.scenes().Register(kAdsCheckSceneName, kAdsCheckSceneIndex, BuildAdsCheckScene);
}

// The order matters: the log file opens first so that the lines below reach it, the data directory
// is chosen before the saved state is opened, and the general game service defaults are set before
// the user's settings. Expects options that have passed ParseCommandLine, as some texts are parsed
// again here without handling errors.
uint64_t SetUpRun(const LaunchOptions& options) {
  OpenLogFile();
  // Without --seed, two draws are combined: one shifted up by 32 bits, the other filling the low
  // half. The seed is logged below, so a random run can be repeated too.
  uint64_t seed = options.seed ? *options.seed : (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
  Random::InitState(seed);
  Log("Random seed: ", seed, options.seed ? "" : " (pass --seed to repeat this run)");
  // The option wins over the environment variable, and an empty variable counts as unset. With
  // neither, Paths keeps its own default.
  if (!options.dataDir.empty())
    Paths::SetDataDir(options.dataDir);
  else if (const char* env = std::getenv("KESTREL_DATA_DIR"); env && *env)
    Paths::SetDataDir(env);
  SavedState::OpenDefault();
  Net::Settings& net = Net::settings();
  if (!options.configHost.empty()) net.configHost = options.configHost;
  if (!options.caFile.empty()) net.caFile = options.caFile;
  if (options.offline) net.offline = true;
  Net::ReadEnvironment();
  Log("Configuration host: ", net.configHost.empty() ? std::string("none (built-in defaults)") : net.configHost,
      net.offline ? " (offline)" : "");
  Log("Saved state: ", SavedState::isOpen() ? SavedState::path() : std::string("in memory only"), " (",
      SavedState::size(), " keys)");
  // The local game service knows this game's leaderboard and achievements; nobody answers
  // its sign-in prompt in a headless run unless told how.
  LocalGameService& gameService = LocalGameService::Get();
  gameService.SetRegistration(GameServiceContent());
  // Set before Configure, so a signIn given through --game-service can still replace it in a
  // headless run.
  if (options.headless) gameService.settings().signIn = GameServiceSettings::SignIn::decline;
  if (!options.gameService.empty()) gameService.Configure(Json::parse(options.gameService));
  if (!options.clock.empty()) {
    Clock::StartAt(*Clock::ParseLocal(options.clock));
    Log("Clock: started at ", Clock::FormatStamp(Clock::Now()));
  }
  std::string pushEndpoint = options.pushEndpoint;
  // The variable is consulted only when the option gave nothing. An invalid value here is logged
  // and dropped, whereas an invalid --push-endpoint stops the launch.
  if (const char* env = std::getenv("KESTREL_PUSH_ENDPOINT"); pushEndpoint.empty() && env && *env) {
    std::string why;
    pushEndpoint = PushService::CheckEndpoint(env, why);
    if (pushEndpoint.empty()) LogError("KESTREL_PUSH_ENDPOINT ignored: ", why);
  }
  Log("Push service: ", pushEndpoint.empty() ? std::string("none (no notification is queued)") : pushEndpoint);
  // Without an endpoint no client is installed from here, matching the "none" reported in the log
  // line above.
  if (!pushEndpoint.empty()) PushService::SetClient(std::make_unique<RestPushClient>(pushEndpoint));
  // Kept until the notification controller is up, which pays it.
  if (!options.notificationOpened.empty()) PushService::Open(Json::parse(options.notificationOpened));
  return seed;
}

// No option means build index 0, a whole number is taken as an index, and anything else as a name.
// A scene whose name is a number such as "2" can therefore not be chosen by name. Existence is
// checked before loading, so an unknown scene gives an error and no load is requested.
bool LoadFirstScene(World& world, const LaunchOptions& options, std::string& error) {
  SceneManager& scenes = world.scenes();
  int index = 0;
  if (options.scene.empty()) {
    if (!scenes.Has(0)) {
      error = "no scene with build index 0";
      return false;
    }
  } else if (ParseIndex(options.scene, index)) {
    if (!scenes.Has(index)) {
      error = "no scene with build index " + options.scene;
      return false;
    }
  } else if (!scenes.Has(options.scene)) {
    error = "no scene named \"" + options.scene + "\"";
    return false;
  }
  // For an empty option the || skips the parse and index keeps its initial 0.
  if (options.scene.empty() || ParseIndex(options.scene, index))
    scenes.LoadScene(index);
  else
    scenes.LoadScene(options.scene);
  // Carries out the load requested above at once, so it does not wait for the first frame.
  scenes.ApplyPendingLoad();
  return true;
}

// Calls the content getters only for the ContentError they may throw and discards their results.
// An empty string means they all returned; otherwise the text describes the first failure, and the
// getters after it are not tried.
std::string CheckGameContent() {
  try {
    GameLevels();
    ShopCatalog::Bikes();
    ShopCatalog::Guns();
    GameGunStats();
  } catch (const ContentError& e) {
    return e.what();
  }
  return "";
}

// Steps the world, then prints the scene, objects, saved keys and log counts to stdout. The result
// is 0 whatever was logged, so a caller interested in errors must read the report.
int RunHeadless(World& world, const LaunchOptions& options) {
  // A positive frame limit replaces the seconds. Otherwise a partial frame is rounded up: 3 s
  // gives 180 frames and 3.01 s, or 180.6, gives 181. Subtracting 1e-9 keeps a rounding error just
  // above 180 from adding a frame.
  int64_t frames = options.maxFrames > 0 ? options.maxFrames
                                         : static_cast<int64_t>(std::ceil(options.seconds / kHeadlessFrameSeconds - 1e-9));
  const size_t logStart = LogSink::Count();
  // Counts taken before the loop are subtracted afterwards, so messages from set-up and scene
  // loading are left out of the totals.
  const size_t warningsBefore = LogSink::CountOf(LogLevel::Warning), errorsBefore = LogSink::CountOf(LogLevel::Error);
  // A quit request can end the loop early, so the report prints the world's own frame count
  // instead of the number planned.
  for (int64_t i = 0; i < frames && !Application::isQuitRequested(); ++i) world.Step(kHeadlessFrameSeconds);

  const size_t warnings = LogSink::CountOf(LogLevel::Warning) - warningsBefore;
  const size_t errors = LogSink::CountOf(LogLevel::Error) - errorsBefore;
  const TimeState& t = world.time();
  std::printf("Kestrel headless run of scene \"%s\": %lld frames at 1/60 s, %.3f s of game time\n",
              world.scenes().activeScene().name.c_str(), static_cast<long long>(t.frameCount), t.time);
  auto objects = world.AllObjects();
  std::printf("Objects (%zu):\n", objects.size());
  for (GameObject* go : objects) {
    std::string comps;
    // The separator goes in front of each name except the first, so the list has no trailing
    // comma.
    for (const auto& c : go->components()) comps += (comps.empty() ? "" : ", ") + std::string(c->typeName());
    std::printf("  %s%s [%s]\n", world.PathOf(*go).c_str(), go->activeInHierarchy() ? "" : " (inactive)", comps.c_str());
  }
  auto prefs = SavedState::All();
  std::printf("Saved keys (%zu) in %s:\n", prefs.size(),
              SavedState::isOpen() ? SavedState::path().c_str() : "memory only");
  for (const auto& e : prefs) {
    // An entry holds either an integer or a string, and isInt says which field to read. Strings
    // are quoted, so the text "5" can be told from the number 5.
    if (e.isInt)
      std::printf("  \"%s\" = %d\n", e.key.c_str(), e.intValue);
    else
      std::printf("  \"%s\" = \"%s\"\n", e.key.c_str(), e.stringValue.c_str());
  }
  std::printf("Log: %zu lines during the run (%zu warnings, %zu errors), file %s/kestrel.log\n",
              LogSink::Count() - logStart, warnings, errors, Paths::StateDir().c_str());
  std::fflush(stdout);
  return 0;
}

// Builds the bot's plan from the options and puts it on a new AutoplayDirector. Returns false with
// the reason in error, before any object is created, if the level content or the level list is
// unusable. With --career it closes the saved state, so SetUpRun, which opens it, has to run
// first.
bool StartAutoplay(World& world, const LaunchOptions& options, uint64_t seed, std::string& error) {
  int count = 0;
  try {
    count = static_cast<int>(GameLevels().size());
  } catch (const ContentError& e) {
    error = e.what();
    return false;
  }
  AutoplayPlan plan;
  // The level count is passed along with the option text. An empty list is the sign of failure,
  // and error is handed over for the message.
  plan.levels = ParseAutoplayLevels(options.autoplay, count, error);
  if (plan.levels.empty()) return false;
  plan.shoot = options.autoplayShoot;
  plan.steer = options.autoplaySteer;
  plan.career = options.career;
  if (plan.career) {
    // A fresh install, and the player's own progress never sees what the bot buys.
    SavedState::Close();
    Log("Career: starting from a fresh install; the saved state stays in memory for this run");
  }
  plan.trace = options.autoplayTrace;
  plan.seed = seed;
  GameObject& go = world.CreateGameObject("AutoplayDirector");
  // The plan is copied in straight after the component is added, before this function returns and
  // the caller can step the world.
  go.AddComponent<AutoplayDirector>().plan = plan;
  return true;
}

// Returns 0 when the completed count equals the number of planned levels, 1 when it does not, and
// 2 when StartAutoplay has not created a director. With five levels planned and four completed the
// result is 1. There is no frame limit: the loop runs until the director finishes or a quit is
// requested, and a quit before the last level is completed also gives 1.
int RunAutoplayHeadless(World& world, const LaunchOptions& options) {
  auto* director = world.FindObjectOfType<AutoplayDirector>();
  if (!director) return 2;
  while (!Application::isQuitRequested() && !director->finished()) world.Step(options.frameSeconds);
  return director->completedCount() == static_cast<int>(director->plan.levels.size()) ? 0 : 1;
}

// Requests come in on stdin and answers go out on stdout, so other output on stdout would mix with
// the answers. The driver's own result is passed back to the caller.
int RunDriver(World& world) {
  Driver driver(world);
  return driver.Run(std::cin, std::cout);
}

}  // namespace kestrel
