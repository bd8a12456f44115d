#pragma once
// The game service of this machine: a local stand-in for the platform's service. It answers
// the client calls (game_service_client.h), keeps its records in its own file
// (game_service_store.h), asks the player to sign in with a prompt over the game and shows its
// leaderboard and achievements screens as overlays (game_service_overlay.h). Every call is
// recorded as a "game_service" service event. Callbacks arrive on the next frame.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/services/game_service_client.h"
#include "platform/services/game_service_settings.h"
#include "platform/services/game_service_store.h"

namespace kestrel {

class GameObject;
class GameServiceOverlay;

// What the game registered with the service: its leaderboard and its achievements.
struct GameServiceRegistration {
  struct Achievement {
    std::string id;
    std::string name;
    std::string description;
  };
  std::string leaderboardId;
  std::string leaderboardName;
  std::vector<Achievement> achievements;
};

class LocalGameService final : public GameServiceClient {
 public:
  static LocalGameService& Get();

  // --- set-up by the run (not client calls) ---
  void SetRegistration(GameServiceRegistration r) { registration_ = std::move(r); }
  const GameServiceRegistration& registration() const { return registration_; }
  GameServiceSettings& settings() { return settings_; }
  // Applies a settings patch (see game_service_settings.h); a prompt that is open is answered
  // at once when the patch turns "signIn" to accept or decline.
  void Configure(const nlohmann::json& patch);
  // Opens the records at `path`. Without a call the first use opens them beside the saved
  // state (in memory when the saved state is).
  bool OpenStore(const std::string& path);
  GameServiceStore& store();
  // Back to a fresh start: signed out, no pending answers, overlay gone, records closed,
  // default settings (tests, and the end of a run).
  void Reset();

  // --- client calls ---
  void Initialize(const GameServiceConfiguration& config) override;
  void SetDebugLog(bool on) override { debugLog_ = on; }
  void Activate() override;
  void SetDefaultLeaderboardForUI(const std::string& leaderboardId) override { defaultLeaderboard_ = leaderboardId; }
  bool IsAuthenticated() const override { return !player_.empty(); }
  void Authenticate(GameServiceCallback callback, bool silent) override;
  void ShowLeaderboardUI() override;
  void ShowAchievementsUI() override;
  void ReportProgress(const std::string& achievementId, double percent, GameServiceCallback callback) override;
  void ReportScore(int64_t score, const std::string& leaderboardId, GameServiceCallback callback) override;

  // --- state ---
  const std::string& player() const { return player_; }
  const std::string& defaultLeaderboard() const { return defaultLeaderboard_; }
  bool initialized() const { return initialized_; }
  bool debugLog() const { return debugLog_; }
  // The overlay showing: "sign_in", "leaderboard", "achievements", or "" for none.
  std::string overlayKind() const;
  GameServiceOverlay* overlay() const;
  // The name the sign-in prompt offers first.
  std::string OfferedName();

  // The prompt's answer: a player name to sign in with, or cancel.
  void AnswerPrompt(bool accept, const std::string& name);
  // Delivers the callbacks that are due (the frame hook calls it; so can tests).
  void Pump();
  size_t pendingCallbacks() const { return pending_.size(); }

 private:
  LocalGameService() = default;
  struct Pending {
    GameServiceCallback callback;
    bool result;
    int64_t frame;  // queued during this frame; -1 without a world
  };
  void Deliver(GameServiceCallback cb, bool result);
  void FinishSignIn(bool silent, bool result, const std::string& name);
  void OpenOverlay(int kind);
  void DebugLog(const std::string& line) const;
  static int64_t Now();

  GameServiceSettings settings_;
  GameServiceRegistration registration_;
  GameServiceStore store_;
  bool storeTried_ = false;
  bool initialized_ = false;
  bool debugLog_ = false;
  std::string defaultLeaderboard_;
  std::string player_;
  std::vector<GameServiceCallback> waitingForPrompt_;
  std::vector<Pending> pending_;
  Ref<GameObject> overlay_;
};

}  // namespace kestrel
