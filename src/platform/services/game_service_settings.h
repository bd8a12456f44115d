#pragma once
// How the local game service behaves, for tests and the driver: from `--game-service JSON`
// and `{"cmd":"game_service","set":{...}}`.
//   signIn     "prompt": the sign-in prompt waits for the player; "accept" / "decline": the
//              prompt is answered that way at once, without showing (headless runs)
//   player     the name the prompt offers and "accept" signs in with; "" for the name this
//              device used last, else the login name
//   available  false: the service cannot be reached; sign-ins and reports fail
#include <nlohmann/json.hpp>
#include <string>

namespace kestrel {

struct GameServiceSettings {
  enum class SignIn { prompt, accept, decline };

  SignIn signIn = SignIn::prompt;
  std::string player;
  bool available = true;

  // Applies the members `patch` names onto this; throws std::invalid_argument with a message
  // naming the member when one is unknown or of the wrong kind (and then changes nothing).
  void Apply(const nlohmann::json& patch);
  nlohmann::json ToJson() const;
};

const char* SignInName(GameServiceSettings::SignIn s);

// A player name as the service keeps it: printable ASCII letters, digits, space, '.', '_' and
// '-', runs of spaces folded, trimmed, at most kMaxPlayerName characters. Empty when nothing
// is left.
inline constexpr size_t kMaxPlayerName = 16;
std::string CleanPlayerName(const std::string& raw);

}  // namespace kestrel
