#pragma once
// The game's registration with the game service (the "GameService" section of
// assets/services.json): its leaderboard and its ten achievements, each an 18-character id
// issued by the service (all sharing their first 16 characters) with a name and a line of
// description for the service's screens.
#include <string>

#include "platform/core/content_error.h"
#include "platform/core/field_registry.h"
#include "platform/services/local_game_service.h"

namespace kestrel {

inline constexpr size_t kGameServiceIdLength = 18;
inline constexpr size_t kGameServiceIdSharedPrefix = 16;

// Reads and checks `doc`'s "GameService" section; throws ContentError naming `source` and
// the member at fault.
GameServiceRegistration ParseGameServiceRegistration(const Json& doc, const std::string& source);
// The game's registration, read once from the service settings file. A bad or missing one is
// logged once and reads as empty (no ids: the service then refuses every report).
const GameServiceRegistration& GameServiceContent();

}  // namespace kestrel
