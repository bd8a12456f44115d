#pragma once
// The client side of the platform's game service (sign-in, one leaderboard, achievements), as
// the game calls it. The game talks only to this interface; the local service
// (local_game_service.h) answers it on this machine, and tests may put a fake in its place.
// Every callback is called once, on the main thread, on a later frame than the call.
#include <cstdint>
#include <functional>
#include <string>

namespace kestrel {

// What the client is set up with. The game asks for no options; the defaults serve.
struct GameServiceConfiguration {};

using GameServiceCallback = std::function<void(bool success)>;

class GameServiceClient {
 public:
  virtual ~GameServiceClient() = default;

  virtual void Initialize(const GameServiceConfiguration& config) = 0;
  virtual void SetDebugLog(bool on) = 0;
  // Makes this client the platform's social interface: Social() returns it from then on.
  virtual void Activate() = 0;
  // The leaderboard the leaderboard screen opens on.
  virtual void SetDefaultLeaderboardForUI(const std::string& leaderboardId) = 0;

  // Whether the local user is signed in.
  virtual bool IsAuthenticated() const = 0;
  // Signs the local user in. With `silent` no sign-in screen is shown: it succeeds only when
  // the service already knows this device's player.
  virtual void Authenticate(GameServiceCallback callback, bool silent) = 0;

  // The service's own screens, over the game.
  virtual void ShowLeaderboardUI() = 0;
  virtual void ShowAchievementsUI() = 0;

  // Progress in percent; 100 unlocks the achievement.
  virtual void ReportProgress(const std::string& achievementId, double percent, GameServiceCallback callback) = 0;
  virtual void ReportScore(int64_t score, const std::string& leaderboardId, GameServiceCallback callback) = 0;

  // The client the game builds on: the local service unless SetDefault put another there.
  static GameServiceClient& Default();
  // Null puts the local service back.
  static void SetDefault(GameServiceClient* client);
  // The client last activated as the social interface; null before any.
  static GameServiceClient* Social();
  // Clears the social interface (tests, and a client going away).
  static void ClearSocial();

 protected:
  static void SetSocial(GameServiceClient* client);
};

}  // namespace kestrel
