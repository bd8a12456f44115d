/*
 * Runs the desktop main loop: each pass drains SDL events, applies a pending full-screen change,
 * steps the world, takes any screenshot and swaps. Keys and game code both change full screen
 * through the shared Screen state, which the loop compares with what it last applied to the
 * window. The GL context must exist before the RenderSystem is added, and is destroyed only after
 * the loop ends.
 */
#include "platform/app/window_app.h"

#include <SDL.h>

#include <cstdio>
#include <ctime>

#include "platform/app/sdl_gl.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/screen.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"

namespace kestrel {

namespace {

std::string ScreenshotPath() {
  std::string dir = Paths::StateDir() + "/screenshots";
  Paths::EnsureDir(dir);
  char stamp[32];
  std::time_t t = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
  // The serial keeps two shots within the same second from sharing a name.
  static int serial = 0;
  return dir + "/kestrel-" + stamp + "-" + std::to_string(++serial) + ".png";
}

void SaveScreenshot(const std::string& path) {
  std::string err;
  if (Screenshot::Capture(path, &err))
    Log("Screenshot saved: ", path);
  else
    LogError("Screenshot failed: ", err);
}

void ApplyFullScreen(SDL_Window* w, bool on) {
  // Desktop full screen keeps the desktop's mode, so switching is quick and safe.
  if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    LogWarning("full-screen switch failed: ", SDL_GetError());
}

// With high-DPI windows the drawable can have more pixels than the window's nominal size, so the
// screen size comes from the drawable.
void UpdateDrawableSize(SDL_Window* w) {
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(w, &dw, &dh);
  Screen::SetSize(dw, dh);
}

}  // namespace

int RunWindowed(World& world, const AppOptions& o) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogError("cannot start video: ", SDL_GetError());
    return 1;
  }
  detail::SdlGlWindow gl;
  std::string err;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!detail::CreateGlWindow(o.title.c_str(), o.width, o.height, flags, gl, err)) {
    LogError("cannot open the window: ", err);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 1;
  }
  if (SDL_GL_SetSwapInterval(o.vsync ? 1 : 0) != 0 && o.vsync) LogWarning("vsync unavailable: ", SDL_GetError());
  if (!world.GetSystem<RenderSystem>()) world.AddSystem(std::make_unique<RenderSystem>());
  UpdateDrawableSize(gl.window);
  Screen::SetFullScreen(o.fullScreen);
  // What the window was last told, as opposed to what Screen asks for; a difference triggers the
  // switch in the loop.
  bool appliedFull = false;
  if (o.fullScreen) {
    ApplyFullScreen(gl.window, true);
    appliedFull = true;
  }

  const Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  Uint64 fpsStart = last;
  int fpsFrames = 0;
  bool running = true;
  bool screenshotAsked = false;
  for (int frame = 0; running; ++frame) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (o.onEvent) o.onEvent(&e);
      switch (e.type) {
        case SDL_QUIT:
          running = false;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateDrawableSize(gl.window);
          break;
        case SDL_KEYDOWN:
          // A held key repeats; without this, holding F11 would flip full screen back and forth.
          if (e.key.repeat) break;
          if (e.key.keysym.sym == SDLK_F11 ||
              (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
            Screen::SetFullScreen(!Screen::fullScreen());
          else if (e.key.keysym.sym == SDLK_F12)
            screenshotAsked = true;
          break;
        default:
          break;
      }
    }
    // Closing the window ends the loop before another step or swap, so screenshotAtEnd is not
    // written on this path.
    if (!running) break;
    // The game may ask for full screen through Screen::SetFullScreen too.
    if (Screen::fullScreen() != appliedFull) {
      appliedFull = Screen::fullScreen();
      ApplyFullScreen(gl.window, appliedFull);
      UpdateDrawableSize(gl.window);
    }

    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / static_cast<double>(freq);
    // Time cut off by the cap below is dropped, not carried over: a 0.5 s stall with a 0.1 s cap
    // steps 0.1 s and the other 0.4 s is lost.
    last = now;
    // The first frame has no earlier frame to measure from, so it gets a nominal 60 Hz step.
    if (frame == 0) dt = 1.0 / 60.0;
    world.Step(std::min(dt, o.maxFrameSeconds));

    // Captured after the step and before the swap, since the back buffer's contents are undefined
    // once swapped.
    if (screenshotAsked) {
      SaveScreenshot(ScreenshotPath());
      screenshotAsked = false;
    }
    // frame counts from 0: with maxFrames 3, the pass where frame is 2 is the last.
    bool lastFrame = o.maxFrames > 0 && frame + 1 >= o.maxFrames;
    if (lastFrame && !o.screenshotAtEnd.empty()) SaveScreenshot(o.screenshotAtEnd);
    SDL_GL_SwapWindow(gl.window);

    ++fpsFrames;
    double span = static_cast<double>(now - fpsStart) / static_cast<double>(freq);
    // Averages over the real span, not an assumed second: 30 frames in 1.2 s give 25 fps.
    if (span >= 1.0) {
      double fps = fpsFrames / span;
      if (o.showFps) {
        char title[256];
        std::snprintf(title, sizeof title, "%s - %.0f fps", o.title.c_str(), fps);
        SDL_SetWindowTitle(gl.window, title);
      }
      if (o.onFrameStats) o.onFrameStats(fps);
      fpsStart = now;
      fpsFrames = 0;
    }
    if (lastFrame || (o.keepRunning && !o.keepRunning())) running = false;
  }
  detail::DestroyGlWindow(gl);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return 0;
}

}  // namespace kestrel
