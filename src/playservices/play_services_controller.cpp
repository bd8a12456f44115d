/*
 * Drives the game service client for sign-in, achievements, scores and the service's screens.
 * SetUpClient configures the client and copies the registered ids into the fields; Start runs it,
 * and so do the sign-in and screen methods, since any of them may come first. Sign-in results
 * arrive later in SignInCallback, which saves a flag that decides whether the next run signs in
 * silently or interactively. Requests made while signed out are not queued: the screens start a
 * sign-in instead, while achievements and scores are dropped.
 */
#include "playservices/play_services_controller.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/services/game_service_client.h"
#include "platform/store/saved_state.h"
#include "playservices/game_service_content.h"

namespace kestrel {

Ref<PlayServicesController> PlayServicesController::instance;

namespace {
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

GameServiceClient& PlayServicesController::client() const { return GameServiceClient::Default(); }

void PlayServicesController::Awake() {
  // The controller that woke last is the one callers reach.
  instance = this;
  IsCheckedSignIn = false;
}

void PlayServicesController::Start() { SetUpClient(); }

void PlayServicesController::SetUpClient() {
  // Makes repeated calls harmless, so each entry point can call this without knowing whether Start
  // has run.
  if (clientReady_) return;
  clientReady_ = true;
  GameServiceClient& c = client();
  c.Initialize(GameServiceConfiguration{});
  c.SetDebugLog(true);
  c.Activate();
  const GameServiceRegistration& reg = GameServiceContent();
  LeaderboardId = reg.leaderboardId;
  c.SetDefaultLeaderboardForUI(LeaderboardId);
  Log("---------- play services authenticated=", TrueFalse(IsAuthenticated()));
  // A refused registration has no achievements, which leaves every id empty;
  // Check_UnlockAchievement stops at an empty id.
  for (size_t k = 0; k < kAchievementCount; ++k)
    AchievementIds[k] = k < reg.achievements.size() ? reg.achievements[k].id : std::string();
}

bool PlayServicesController::IsAuthenticated() const {
  GameServiceClient* social = GameServiceClient::Social();
  // Having no social interface counts as being signed out.
  return social && social->IsAuthenticated();
}

void PlayServicesController::CheckAutoSignIn() {
  Log("------------ CheckAutoSignIn 1 IsCheckedSignIn=", TrueFalse(IsCheckedSignIn));
  if (IsCheckedSignIn) return;
  // The menu may open before this object's first frame; the client must be set up first.
  SetUpClient();
  // The default makes a device without the saved key take the interactive path.
  if (SavedState::GetString(kAuthenticatedKey, "false") == "false") {
    Log("------------ CheckAutoSignIn 2 never signed in on this device");
    SignIn();
  } else {
    Log("------------ Google Authenticating in background");
    // The answer may come after this component is destroyed. The Ref then yields null and the
    // answer is dropped, where a captured `this` would dangle.
    Ref<PlayServicesController> self(this);
    client().Authenticate(
        [self](bool ok) {
          if (PlayServicesController* c = self.get()) c->SignInCallback(ok);
        },
        true);
  }
  // Tried once per run, whatever the outcome.
  IsCheckedSignIn = true;
  Log("------------ CheckAutoSignIn 3 done");
}

void PlayServicesController::SignIn() {
  SetUpClient();
  // A player already signed in is not asked again.
  if (IsAuthenticated()) return;
  Ref<PlayServicesController> self(this);
  client().Authenticate(
      [self](bool ok) {
        if (PlayServicesController* c = self.get()) c->SignInCallback(ok);
      },
      false);
}

void PlayServicesController::SignInCallback(bool success) {
  // A failure leaves the saved flag as it was: a device that signed in before tries silently again
  // next run, and one that never did is asked again.
  if (!success) {
    Log("Sign-in failed");
    return;
  }
  Log(" Signed in!");
  SavedState::SetString(kAuthenticatedKey, "true");
}

void PlayServicesController::ShowLeaderBoards() {
  Log("ShowLeaderBoards called");
  SetUpClient();
  if (IsAuthenticated()) {
    Log("Showing the leaderboard");
    client().ShowLeaderboardUI();
  } else {
    // The screen does not open by itself once this sign-in succeeds; the player has to ask again.
    SignIn();
    Log("Cannot show leaderboard: not authenticated");
  }
}

void PlayServicesController::ShowAchievements() {
  Log("ShowAchievements called");
  SetUpClient();
  if (IsAuthenticated()) {
    Log("Showing the achievements");
    client().ShowAchievementsUI();
  } else {
    SignIn();
    Log("Cannot show Achievements, not logged in");
  }
}

void PlayServicesController::Check_UnlockAchievement(int LvlNo) {
  Log("--------------- CheckUnlockAchievement 1111 lvlno=", LvlNo);
  // The position in the list picks the achievement: with levels {3, 5, 8}, level 5 is at k = 1 and
  // earns AchievementIds[1]. A level listed twice earns only the first position, and one not
  // listed earns nothing.
  auto it = std::find(UnlockAchievementsInLvls.begin(), UnlockAchievementsInLvls.end(), LvlNo);
  if (it == UnlockAchievementsInLvls.end()) return;
  const size_t k = static_cast<size_t>(it - UnlockAchievementsInLvls.begin());
  Log("--------------- CheckUnlockAchievement 22222222 indx=", k);
  if (!IsAuthenticated()) return;  // not remembered for later
  // The level list can have any length while the ids are a fixed array of ten, so an eleventh
  // level (k = 10) must stop here before the array is indexed.
  if (k >= kAchievementCount || AchievementIds[k].empty()) {
    LogWarning("Level ", LvlNo, " is listed for achievement ", k, ", which has no id");
    return;
  }
  client().ReportProgress(AchievementIds[k], 100.0, [](bool ok) { Log("Achievement unlocked ", TrueFalse(ok)); });
}

void PlayServicesController::SubmitScoreToLB(int score) {
  // A score reached while signed out is neither kept nor does it prompt a sign-in.
  if (!IsAuthenticated()) return;
  client().ReportScore(score, LeaderboardId, [](bool ok) { Log("Score submitted to LB ", TrueFalse(ok)); });
}

// These strings are what lookups by name go by, so changing one breaks callers that the compiler
// cannot point out.
void PlayServicesController::Reflect(Reflector<PlayServicesController>& r) {
  r.StaticField("instance", &PlayServicesController::instance)
      .Field("UnlockAchievementsInLvls", &PlayServicesController::UnlockAchievementsInLvls)
      .Field("AchievementIds", &PlayServicesController::AchievementIds)
      .Field("IsCheckedSignIn", &PlayServicesController::IsCheckedSignIn)
      .Field("LeaderboardId", &PlayServicesController::LeaderboardId)
      .Method("CheckAutoSignIn", &PlayServicesController::CheckAutoSignIn)
      .Method("SignIn", &PlayServicesController::SignIn)
      .Method("SignInCallback", &PlayServicesController::SignInCallback)
      .Method("ShowLeaderBoards", &PlayServicesController::ShowLeaderBoards)
      .Method("ShowAchievements", &PlayServicesController::ShowAchievements)
      .Method("Check_UnlockAchievement", &PlayServicesController::Check_UnlockAchievement)
      .Method("SubmitScoreToLB", &PlayServicesController::SubmitScoreToLB)
      .Method("IsAuthenticated", &PlayServicesController::IsAuthenticated);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::PlayServicesController)
