/*
 * Turns JSON patches into settings, writes settings back as JSON, and reduces raw player names to
 * the form the service keeps. A patch is worked out on a copy that replaces the live settings only
 * after its last member has passed, so a throw midway leaves them untouched.
 */
#include "platform/services/game_service_settings.h"

#include <stdexcept>

namespace kestrel {

const char* SignInName(GameServiceSettings::SignIn s) {
  switch (s) {
    case GameServiceSettings::SignIn::accept: return "accept";
    case GameServiceSettings::SignIn::decline: return "decline";
    case GameServiceSettings::SignIn::prompt: break;
  }
  return "prompt";
}

void GameServiceSettings::Apply(const nlohmann::json& patch) {
  if (!patch.is_object()) throw std::invalid_argument("game service settings must be a JSON object");
  GameServiceSettings next = *this;
  for (const auto& [key, value] : patch.items()) {
    if (key == "signIn") {
      // A value that is not a string becomes "" here, matches none of the three names and so ends
      // in the same error as a misspelt one.
      std::string v = value.is_string() ? value.get<std::string>() : "";
      if (v == "prompt")
        next.signIn = SignIn::prompt;
      else if (v == "accept")
        next.signIn = SignIn::accept;
      else if (v == "decline")
        next.signIn = SignIn::decline;
      else
        throw std::invalid_argument("\"signIn\" must be \"prompt\", \"accept\" or \"decline\"");
    } else if (key == "player") {
      if (!value.is_string()) throw std::invalid_argument("\"player\" must be a string");
      std::string name = CleanPlayerName(value.get<std::string>());
      // An empty string is a valid way to clear the name. Only text that cleaning reduces to
      // nothing is refused: "" passes, "!!!" throws.
      if (name.empty() && !value.get<std::string>().empty())
        throw std::invalid_argument("\"player\" holds no usable name (letters, digits, space, . _ -)");
      next.player = name;
    } else if (key == "available") {
      if (!value.is_boolean()) throw std::invalid_argument("\"available\" must be true or false");
      next.available = value.get<bool>();
    } else {
      throw std::invalid_argument("unknown game service setting \"" + key + "\"");
    }
  }
  *this = next;
}

nlohmann::json GameServiceSettings::ToJson() const {
  return {{"signIn", SignInName(signIn)}, {"player", player}, {"available", available}};
}

std::string CleanPlayerName(const std::string& raw) {
  std::string out;
  for (char c : raw) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-' || c == ' ';
    if (!ok) continue;
    // Drops leading spaces and folds runs, even across a dropped character: "  Al ! Bo" becomes
    // "Al Bo".
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    // Counts kept characters only. The trim comes after the cut, so a name whose 16th character is
    // a space ends with 15.
    if (out.size() >= kMaxPlayerName) break;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace kestrel
