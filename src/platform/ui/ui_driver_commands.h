#pragma once
// The driver commands that work the UI like a finger:
//   {"cmd":"click","path":P}    press and release at the element's centre
//   {"cmd":"press","path":P}    press and hold
//   {"cmd":"release","path":P}  lift the held press
// Each answers the screen point it used ("x", "y") or an error naming why nothing was pressed
// (inactive, covered by another element, not on a canvas).
namespace kestrel {

// Adds the commands to every driver; call once at start-up (a second call changes nothing).
void RegisterUiDriverCommands();

}  // namespace kestrel
