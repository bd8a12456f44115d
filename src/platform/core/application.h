#pragma once
// The game's wish to end: a quit asked for by game code (the exit pop-up's confirm button).
// The main loop (window, headless run, driver) checks it each frame and stops.
//
// The application pause: what a phone does to an app sent to the background (a full-screen
// advert over it, say). While paused no game time passes (frames still run, so overlays keep
// working on real time) and the game is silent; listeners hear each change.
#include <functional>

#include "platform/core/object.h"

namespace kestrel::Application {

void Quit();
bool isQuitRequested();

void SetPaused(bool paused);
bool isPaused();
// `fn(paused)` on every change while `owner` lives.
void OnPause(const Object& owner, std::function<void(bool)> fn);

}  // namespace kestrel::Application
