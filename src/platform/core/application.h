#pragma once
// The game's wish to end: a quit asked for by game code (the exit pop-up's confirm button).
// The main loop (window, headless run, driver) checks it each frame and stops.
namespace kestrel::Application {

void Quit();
bool isQuitRequested();

}  // namespace kestrel::Application
