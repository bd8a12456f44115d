#pragma once
// The local game service's screens over the game: the sign-in prompt, the leaderboard and the
// achievements. Each is a root object with a screen canvas above every page of the game,
// kept across scene loads, taking every press (nothing behind it can be clicked). Its close
// control or the back key closes it; on the prompt they cancel the sign-in.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "platform/services/game_service_store.h"

namespace kestrel {

class Text;

class GameServiceOverlay : public Component {
  KESTREL_COMPONENT(GameServiceOverlay)
 public:
  enum class Kind { SignIn, Leaderboard, Achievements };

  // One achievement as the screen lists it.
  struct AchievementLine {
    std::string name;
    std::string description;
    bool unlocked = false;
    int64_t unlockedAt = 0;
  };

  Kind kind = Kind::SignIn;
  // Sign-in prompt: the name being typed and its label.
  std::string name;
  Ref<Text> nameText;

  static const char* KindName(Kind k);

  static GameObject& BuildSignIn(const std::string& offeredName);
  // `top` best first; `own` the player's row, shown below when it is not among `top`.
  static GameObject& BuildLeaderboard(const std::string& title, const std::vector<GameServiceStore::ScoreRow>& top,
                                      const std::string& player, const std::optional<GameServiceStore::ScoreRow>& own);
  static GameObject& BuildAchievements(const std::vector<AchievementLine>& lines);

  // Typing on the prompt: letters, digits, space, Backspace; Return signs in.
  void Update() override;
  // The back key: closes (the prompt cancels).
  void Back();
  // The prompt's sign-in control.
  void Accept();
  void Close();

  static void Reflect(Reflector<GameServiceOverlay>& r);

 private:
  void RefreshName();
};

}  // namespace kestrel
