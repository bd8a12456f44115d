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

constexpr int kMinSide = 64, kMaxSide = 8192;

// The driver's one context for the whole run, made at the first screenshot. The offscreen
// driver's surfaces keep the size they were made with, so after a resize the next screenshot
// makes it again at the screen's size (meshes, textures and shaders upload again on their own).
OffscreenContext& DriverContext() {
  static std::unique_ptr<OffscreenContext> context;
  static int madeW = 0, madeH = 0;
  if (context && madeW == Screen::width() && madeH == Screen::height()) return *context;
  auto fresh = std::make_unique<OffscreenContext>();
  context.reset();
  if (!fresh->Create(Screen::width(), Screen::height()))
    throw DriverError("no offscreen GL context here (" + fresh->error() + ")");
  madeW = Screen::width();
  madeH = Screen::height();
  context = std::move(fresh);
  return *context;
}

Json ScreenshotCommand(Driver& driver, const Json& r) {
  std::string file = Driver::RequireString(r, "file");
  if (file.empty()) throw DriverError("\"file\" must name a PNG file");
  OffscreenContext& context = DriverContext();
  World& world = driver.world();
  RenderSystem* render = world.GetSystem<RenderSystem>();
  if (!render) render = &world.AddSystem(std::make_unique<RenderSystem>());
  // The UI draws through the renderer; a renderer made just now has not met it yet.
  if (EventSystem* ui = world.GetSystem<EventSystem>()) ui->AttachRenderer();
  render->DrawFrame(world, Screen::width(), Screen::height());
  std::string error;
  if (!Screenshot::Capture(file, &error)) throw DriverError(error);
  context.Swap();
  return {{"file", file}, {"width", Screen::width()}, {"height", Screen::height()}};
}

// As the window's size-changed event: the screen takes the new size from the next frame on
// (UI layout, camera aspect, the 3D view's targets); a bad size changes nothing.
Json ResizeCommand(Driver&, const Json& r) {
  const int64_t w = Driver::RequireInt(r, "width"), h = Driver::RequireInt(r, "height");
  if (w < kMinSide || w > kMaxSide || h < kMinSide || h > kMaxSide)
    throw DriverError("width and height must be " + std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) +
                      " pixels, got " + std::to_string(w) + "x" + std::to_string(h));
  Screen::SetSize(static_cast<int>(w), static_cast<int>(h));
  return {{"width", Screen::width()}, {"height", Screen::height()}};
}

}  // namespace

void RegisterScreenDriverCommands() {
  Driver::AddCommand("screenshot", ScreenshotCommand);
  Driver::AddCommand("resize", ResizeCommand);
}

}  // namespace kestrel
