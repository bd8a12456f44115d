#pragma once
// The local game service's own records, as a service keeps them on its side: the players who
// signed in on this device (and which of them the device remembers), the best score of each
// player per leaderboard, and each player's unlocked achievements with the time of unlocking.
// One SQLite file in the data directory, apart from the game's saved state; every write is
// committed and synced before the call returns. Player names are outside input: every value
// reaches SQL as a bound parameter.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace kestrel {

class GameServiceStore {
 public:
  static constexpr const char* kFileName = "game_service.db";

  struct ScoreRow {
    int rank = 0;  // 1 for the best
    std::string player;
    int64_t score = 0;
    int64_t time = 0;  // seconds since 1970 of the best score
  };

  GameServiceStore() = default;
  ~GameServiceStore();
  GameServiceStore(const GameServiceStore&) = delete;
  GameServiceStore& operator=(const GameServiceStore&) = delete;

  // Opens (or creates) the file. A file that is not a store of ours is moved aside to
  // "<path>.corrupt-<n>" (never deleted) and a fresh one starts. When no file can be used the
  // records live in memory for this run; false then.
  bool Open(const std::string& path);
  // Records for this run only.
  bool OpenMemory();
  void Close();
  bool isOpen() const { return db_ != nullptr; }
  // True when the records are in a file (not in memory only).
  bool onDisk() const { return onDisk_; }
  const std::string& path() const { return path_; }

  // Records a sign-in: the player exists from now on and the device remembers them.
  bool SignIn(const std::string& player, int64_t now);
  // The player this device signed in last; empty when none.
  std::string RememberedPlayer() const;
  // Every player who ever signed in here, oldest first.
  std::vector<std::string> Players() const;

  // Keeps the better of the stored and the given score. True when the write went through
  // (also when the stored score was better).
  bool SubmitScore(const std::string& leaderboard, const std::string& player, int64_t score, int64_t now);
  std::optional<int64_t> BestScore(const std::string& leaderboard, const std::string& player) const;
  // The best scores, best first; ties by who got there first.
  std::vector<ScoreRow> TopScores(const std::string& leaderboard, int limit) const;
  // The player's place on the leaderboard; nullopt without a score.
  std::optional<ScoreRow> RowOf(const std::string& leaderboard, const std::string& player) const;

  // Unlocks once: a second unlock keeps the first time. True when the write went through.
  bool Unlock(const std::string& player, const std::string& achievementId, int64_t now);
  // Achievement id -> time of unlocking.
  std::map<std::string, int64_t> Unlocked(const std::string& player) const;

 private:
  bool TryOpen(const std::string& path, std::string& reason, bool& notAStore);
  bool CreateSchema(std::string& reason);

  sqlite3* db_ = nullptr;
  bool onDisk_ = false;
  std::string path_;
};

}  // namespace kestrel
