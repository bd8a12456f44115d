#pragma once
// Driver commands that play the player's hands: touch, tilt and key.
namespace kestrel {

void RegisterInputDriverCommands();

}  // namespace kestrel
