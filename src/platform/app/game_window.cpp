#include "platform/app/game_window.h"

#include <SDL.h>

#include <memory>

#include "platform/app/offscreen_context.h"
#include "platform/audio/audio_system.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/driver/driver.h"
#include "platform/input/sdl_input.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/ui/event_system.h"

namespace kestrel {

int RunGameWindow(World& world, AppOptions options) {
  options.onEvent = [](const void* e) { HandleSdlEvent(*static_cast<const SDL_Event*>(e)); };
  options.keepRunning = [] { return !Application::isQuitRequested(); };
  if (!InitSdlInput()) LogWarning("No game controller or sensor support; keyboard and mouse only");
  world.setUseWallClock(true);
  // A missing sound card must not stop the game: the audio system then runs silent.
  if (AudioSystem* audio = AudioSystem::Get()) audio->OpenDevice();
  int code = RunWindowed(world, options);
  ShutdownSdlInput();
  return code;
}

namespace {

Json ScreenshotCommand(Driver& driver, const Json& r) {
  std::string file = Driver::RequireString(r, "file");
  if (file.empty()) throw DriverError("screenshot: \"file\" must name a PNG file");
  // One context for the whole run; made when the first screenshot is asked for.
  static std::unique_ptr<OffscreenContext> context;
  if (!context) {
    context = std::make_unique<OffscreenContext>();
    if (!context->Create(Screen::width(), Screen::height())) {
      std::string why = context->error();
      context.reset();
      throw DriverError("screenshot: no offscreen GL context here (" + why + ")");
    }
  }
  World& world = driver.world();
  RenderSystem* render = world.GetSystem<RenderSystem>();
  if (!render) render = &world.AddSystem(std::make_unique<RenderSystem>());
  // The UI draws through the renderer; a renderer made just now has not met it yet.
  if (EventSystem* ui = world.GetSystem<EventSystem>()) ui->AttachRenderer();
  render->DrawFrame(world, Screen::width(), Screen::height());
  std::string error;
  if (!Screenshot::Capture(file, &error)) throw DriverError("screenshot: " + error);
  context->Swap();
  return {{"file", file}, {"width", Screen::width()}, {"height", Screen::height()}};
}

}  // namespace

void RegisterScreenshotDriverCommand() { Driver::AddCommand("screenshot", ScreenshotCommand); }

}  // namespace kestrel
