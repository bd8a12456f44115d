#pragma once
// SDL's input events translated into the input feed. Only the window back end uses this;
// headless runs never open SDL input.
union SDL_Event;

namespace kestrel {

// Opens the game controllers already plugged in and an accelerometer if SDL reports one.
// Needs SDL initialised with the game controller and sensor subsystems (it initialises
// them itself when they are missing). False when neither subsystem could start.
bool InitSdlInput();
// Closes what InitSdlInput and hot-plugging opened.
void ShutdownSdlInput();
// Feeds one SDL event to the input system; ignores events that are not input.
void HandleSdlEvent(const SDL_Event& e);

}  // namespace kestrel
