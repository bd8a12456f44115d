#pragma once
// The game's side of the platform's game service: signs the player in (interactively on a
// device that never signed in, silently afterwards, once per run), unlocks the achievements
// of completed levels, submits the level reward to the leaderboard and opens the service's
// screens. The ad scheduler drives it: the menu page's actions start the automatic sign-in,
// the level-complete page's the achievement and the score, two menu buttons the screens.
#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class GameServiceClient;

class PlayServicesController : public Component {
  KESTREL_COMPONENT(PlayServicesController)
 public:
  static Ref<PlayServicesController> instance;
  // Saved flag: "true" once a sign-in succeeded on this device.
  static constexpr const char* kAuthenticatedKey = "IsGoogleAuthenticate";
  static constexpr size_t kAchievementCount = 10;

  // Level numbers that earn an achievement: the level at position k earns achievement k.
  std::vector<int> UnlockAchievementsInLvls;
  // The service's ids of the ten achievements; the first frame fills them in.
  std::array<std::string, kAchievementCount> AchievementIds{};
  // The automatic sign-in has been tried in this run.
  bool IsCheckedSignIn = false;
  // The game's one leaderboard (screen default and score submission alike); the first frame
  // fills it in.
  std::string LeaderboardId;

  void Awake() override;
  // Sets the client up and fills in the service ids.
  void Start() override;

  void CheckAutoSignIn();
  void SignIn();
  void SignInCallback(bool success);
  void ShowLeaderBoards();
  void ShowAchievements();
  void Check_UnlockAchievement(int LvlNo);
  void SubmitScoreToLB(int score);

  // Whether the local user is signed in, as the social interface says.
  bool IsAuthenticated() const;

  static void Reflect(Reflector<PlayServicesController>& r);

 private:
  void SetUpClient();
  GameServiceClient& client() const;
  bool clientReady_ = false;
};

}  // namespace kestrel
