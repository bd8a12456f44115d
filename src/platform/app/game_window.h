#pragma once
// The game's own front ends around the world: the desktop window (input, audio device, quit
// request wired in) and the driver's screenshot command, which renders headless.
#include "platform/app/window_app.h"

namespace kestrel {

// Opens the window with SDL input and the audio device, and runs until the window closes or
// the game asks to quit.
int RunGameWindow(World& world, AppOptions options);

// Adds {"cmd":"screenshot","file":F}: renders the current frame into an offscreen context
// (made on first use, and again at the new size after a resize) and writes it as a PNG; and
// {"cmd":"resize","width":W,"height":H}: the screen size a window resize would give.
void RegisterScreenDriverCommands();

}  // namespace kestrel
