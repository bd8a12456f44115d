/*
 * Reads the game service section of the settings and refuses it at the first fault. The parser
 * checks the leaderboard first, because every achievement id is then compared with the
 * leaderboard's id, and each fault is thrown as a ContentError that says where it lies.
 * GameServiceContent runs the parser once and turns such an error into a log line and an empty
 * registration, so its callers get ids that passed every check or none.
 */
#include "playservices/game_service_content.h"

#include <set>

#include "config/service_settings.h"
#include "platform/core/log.h"

namespace kestrel {

namespace {

std::string RequireText(const Json& obj, const char* key, const std::string& where) {
  // The order matters: each test relies on the one before it, so a value of the wrong type ends in
  // the ContentError below.
  if (!obj.is_object() || !obj.contains(key) || !obj[key].is_string() || obj[key].get<std::string>().empty())
    throw ContentError(where + ": needs a non-empty string \"" + key + "\"");
  return obj[key].get<std::string>();
}

void CheckId(const std::string& id, const std::string& where) {
  if (id.size() != kGameServiceIdLength)
    throw ContentError(where + ": id \"" + id + "\" must have " + std::to_string(kGameServiceIdLength) + " characters");
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      throw ContentError(where + ": id \"" + id + "\" may hold only letters, digits, '_' and '-'");
}

}  // namespace

GameServiceRegistration ParseGameServiceRegistration(const Json& doc, const std::string& source) {
  const std::string where = source + ": GameService";
  if (!doc.is_object() || !doc.contains("GameService") || !doc["GameService"].is_object())
    throw ContentError(where + ": the section is missing");
  const Json& s = doc["GameService"];
  GameServiceRegistration r;
  if (!s.contains("leaderboard")) throw ContentError(where + ": needs \"leaderboard\"");
  r.leaderboardId = RequireText(s["leaderboard"], "id", where + ".leaderboard");
  r.leaderboardName = RequireText(s["leaderboard"], "name", where + ".leaderboard");
  // Must come before the prefix is cut: an id of the full length is certain to fill it.
  CheckId(r.leaderboardId, where + ".leaderboard");
  if (!s.contains("achievements") || !s["achievements"].is_array() || s["achievements"].size() != 10)
    throw ContentError(where + ": \"achievements\" must list exactly 10 achievements");
  const std::string prefix = r.leaderboardId.substr(0, kGameServiceIdSharedPrefix);
  // Starts with the leaderboard's id so that an achievement cannot reuse it.
  std::set<std::string> seen{r.leaderboardId};
  for (size_t i = 0; i < s["achievements"].size(); ++i) {
    const Json& a = s["achievements"][i];
    const std::string at = where + ".achievements[" + std::to_string(i) + "]";
    // Braced initialisers are evaluated left to right, so with several members missing the id is
    // reported first, then the name.
    GameServiceRegistration::Achievement entry{RequireText(a, "id", at), RequireText(a, "name", at),
                                               RequireText(a, "description", at)};
    CheckId(entry.id, at);
    // With 16 of 18 characters shared, only the last two tell the ids apart.
    if (entry.id.compare(0, kGameServiceIdSharedPrefix, prefix) != 0)
      throw ContentError(at + ": id \"" + entry.id + "\" must begin with the leaderboard's \"" + prefix + "\"");
    if (!seen.insert(entry.id).second) throw ContentError(at + ": id \"" + entry.id + "\" is used twice");
    r.achievements.push_back(std::move(entry));
  }
  return r;
}

const GameServiceRegistration& GameServiceContent() {
  // The error is caught inside the initialiser so that the static counts as initialised; if it
  // escaped, the next call would parse the file again.
  static const GameServiceRegistration r = [] {
    try {
      return ParseGameServiceRegistration(ServiceSettings::Game(), ServiceSettings::Path());
    } catch (const ContentError& e) {
      LogError("Game service ids refused; sign-in works but nothing can be reported: ", e.what());
      return GameServiceRegistration{};
    }
  }();
  return r;
}

}  // namespace kestrel
