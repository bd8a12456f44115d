#pragma once
// Driver command of the local game service: "game_service" (settings, sign-in state, the
// overlay showing, the records of the player). See docs/automation.md.
#include <nlohmann/json.hpp>

namespace kestrel {

void RegisterGameServiceDriverCommands();
// What the command answers: settings, signedIn, player, overlay, records.
nlohmann::json GameServiceStateJson();

}  // namespace kestrel
