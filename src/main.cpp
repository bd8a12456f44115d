// The game binary: parse the command line, set the run up, build the first scene, then hand
// over to the driver, the headless run or the window.
#include <cstdio>
#include <memory>
#include <string>

#include "game_main.h"
#include "level/desktop_controls.h"
#include "level/fpshud.h"
#include "platform/app/game_window.h"
#include "platform/input/input_driver_commands.h"
#include "platform/render/render_system.h"
#include "platform/net/net_driver_commands.h"
#include "platform/services/ad_sandbox.h"
#include "platform/services/services_driver_commands.h"
#include "platform/services/game_service_driver_commands.h"
#include "platform/services/push_service.h"
#include "platform/services/url_opener.h"
#include "platform/ui/ui_driver_commands.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/saved_state.h"
#include "scenes/save_warning_overlay.h"

int main(int argc, char** argv) {
  using namespace kestrel;
  LaunchOptions options;
  std::string error;
  switch (ParseCommandLine(argc, argv, options, error)) {
    case ParseResult::help:
      std::fputs(Usage().c_str(), stdout);
      return 0;
    case ParseResult::error:
      std::fprintf(stderr, "kestrel: %s\n%s", error.c_str(), Usage().c_str());
      return 2;
    case ParseResult::run:
      break;
  }

  const uint64_t seed = SetUpRun(options);
  // At the end of main, after the world is gone: what is pending is saved and the log folded
  // into the main file, so the file alone holds the whole progress.
  struct StoreCloser {
    ~StoreCloser() { SavedState::Close(); }
  } storeCloser;
  if (SavedState::lockedByAnother()) {
    LogError("kestrel: ", SavedState::openError(), "; close that one first, or give this one its own --data-dir");
    return 4;
  }
  // Broken shipped content is the maker's fault, not the player's: say which file, and stop.
  if (std::string bad = CheckGameContent(); !bad.empty()) {
    LogError("kestrel: the game's content is broken, so it cannot start: ", bad);
    return 3;
  }
  World world;
  RegisterScenes(world);
  if (!options.autoplay.empty()) {
    // With the driver the bot plays while the driver's requests run the frames (screenshots of
    // real play); without it the bot's run is the whole program.
    if (!StartAutoplay(world, options, seed, error)) {
      LogError("kestrel: ", error);
      return 2;
    }
    BuildSaveWarning(world);
    if (options.headless && !options.driver) return RunAutoplayHeadless(world, options);
  } else {
    if (!LoadFirstScene(world, options, error)) {
      LogError("kestrel: ", error);
      return 2;
    }
    BuildSaveWarning(world);  // after the first scene, which keeps its place at the top of the tree
  }

  if (options.driver) {
    RegisterUiDriverCommands();
    RegisterInputDriverCommands();
    RegisterScreenDriverCommands();
    RegisterServicesDriverCommands();
    AdSandbox::RegisterDriverCommands();
    RegisterGameServiceDriverCommands();
    PushService::RegisterDriverCommands();
    RegisterNetDriverCommands();
    return RunDriver(world);
  }
  if (options.headless) return RunHeadless(world, options);
  // Only a windowed run hands links to the desktop's browser.
  UrlOpener::SetLaunchEnabled(true);
  DesktopControls::hintEnabled = options.autoplay.empty();  // the bot needs no hints
  FPSHUD::shown = options.showFps;
  RenderSystem& render = world.AddSystem(std::make_unique<RenderSystem>());
  render.renderScale = options.renderScale;
  render.adaptiveScale = !options.fixedRenderScale;
  AppOptions window;  // with --autoplay the bot plays in the window and quits after its levels
  window.showFps = options.showFps;
  window.maxFrames = options.maxFrames;
  window.screenshotAtEnd = options.screenshot;
  // The player closes and skips the adverts (the bot has no hands for them).
  AdSandbox::SetInteractive(options.autoplay.empty());
  return RunGameWindow(world, window);
}
