/*
 * Builds a JSON snapshot of the local game service and serves it as the "game_service" driver
 * command, which can change the settings first. A request with "set" is applied before the
 * snapshot is taken, so the answer already shows the new settings.
 */
#include "platform/services/game_service_driver_commands.h"

#include <stdexcept>

#include "platform/driver/driver.h"
#include "platform/services/local_game_service.h"

namespace kestrel {

Json GameServiceStateJson() {
  LocalGameService& s = LocalGameService::Get();
  GameServiceStore& store = s.store();
  const std::string remembered = store.RememberedPlayer();
  // The records of the player signed in, else of the one this device remembers.
  const std::string who = s.IsAuthenticated() ? s.player() : remembered;
  Json achievements = Json::object();
  for (const auto& [id, time] : store.Unlocked(who)) achievements[id] = time;
  Json scores = Json::object();
  const std::string& lb = s.registration().leaderboardId;
  // A player without a score leaves `scores` an empty object rather than a zero entry.
  if (auto best = store.BestScore(lb, who)) scores[lb] = *best;
  std::string overlay = s.overlayKind();
  // No overlay showing is reported as null, not as an empty string.
  return {{"settings", s.settings().ToJson()},
          {"signedIn", s.IsAuthenticated()},
          {"player", s.player()},
          {"remembered", remembered},
          {"overlay", overlay.empty() ? Json(nullptr) : Json(overlay)},
          {"records", {{"player", who}, {"scores", std::move(scores)}, {"achievements", std::move(achievements)}}}};
}

void RegisterGameServiceDriverCommands() {
  Driver::AddCommand("game_service", [](Driver&, const Json& req) {
    if (req.contains("set")) {
      try {
        LocalGameService::Get().Configure(req["set"]);
      } catch (const std::invalid_argument& e) {
        // Rejected settings become a DriverError with the same message; other exceptions pass
        // through unchanged.
        throw DriverError(e.what());
      }
    }
    return GameServiceStateJson();
  });
}

}  // namespace kestrel
