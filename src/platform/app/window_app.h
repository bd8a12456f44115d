#pragma once
// The desktop window and main loop: an SDL window with a GL context, events handed to the
// input layer through a hook, the world stepped with the measured frame time, then swapped.
// Keys owned by the window itself: F11 and Alt+Enter toggle full screen, F12 saves a
// screenshot into the state directory. Closing the window quits.
#include <functional>
#include <string>

#include "platform/core/world.h"

namespace kestrel {

struct AppOptions {
  int width = 1280;
  int height = 720;
  std::string title = "Kestrel";
  bool vsync = true;
  bool fullScreen = false;
  // Frame rate in the title bar (and to `onFrameStats` when set).
  bool showFps = false;
  // Longest frame handed to the world, seconds; a stall never becomes a huge step.
  double maxFrameSeconds = 0.1;
  // Stop after this many frames (0: run until closed); for smoke runs under Xvfb.
  int maxFrames = 0;
  // Save a screenshot here after the last frame of a maxFrames run ("" for none).
  std::string screenshotAtEnd;
  // Every SDL_Event, before the window's own handling; the argument is a const SDL_Event*.
  std::function<void(const void* sdlEvent)> onEvent;
  // Called once a second with the measured frames per second.
  std::function<void(double fps)> onFrameStats;
  // Asked each frame whether to keep running (the game's quit request).
  std::function<bool()> keepRunning;
};

// Runs until the window closes (or maxFrames); returns a process exit code. Adds a
// RenderSystem to the world if it has none.
int RunWindowed(World& world, const AppOptions& options);

}  // namespace kestrel
