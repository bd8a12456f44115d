/*
 * Keeps sign-ins, best scores and unlock times in a SQLite database, in a file or in memory. Open
 * goes through TryOpen, which vets the file before creating tables in it; a file found foreign or
 * damaged is renamed and a second attempt starts on the freed path, and if no file can be used the
 * records go to memory. Queries run through short-lived Sql objects that own their statement. The
 * writing methods open a memory store themselves when no database is open, while the reading ones
 * then return empty results.
 */
#include "platform/services/game_service_store.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/paths.h"

namespace kestrel {

namespace {

// One prepared statement with its bound values, finalised at the end of the scope.
class Sql {
 public:
  Sql(sqlite3* db, const char* sql) : db_(db) {
    // Without a database the code stays SQLITE_MISUSE and no statement exists, so Row and Run
    // return false and failed() is true. The reading methods rely on this instead of testing db_
    // themselves.
    if (db) rc_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr);
    // Kept apart from rc_, which each step overwrites: ok() must stay true after a step has
    // returned SQLITE_ROW or SQLITE_DONE.
    prepared_ = st_ && rc_ == SQLITE_OK;
  }
  // Finalising a null statement does nothing, so this also fits an object whose prepare failed.
  ~Sql() { sqlite3_finalize(st_); }
  Sql(const Sql&) = delete;
  Sql& operator=(const Sql&) = delete;

  bool ok() const { return prepared_; }
  Sql& Bind(int i, const std::string& s) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string passed in may be gone before
    // the statement runs.
    if (st_) sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Sql& Bind(int i, int64_t v) {
    if (st_) sqlite3_bind_int64(st_, i, v);
    return *this;
  }
  // True while a row comes; false at the end or on an error (then `failed()`).
  bool Row() {
    if (!ok()) return false;
    rc_ = sqlite3_step(st_);
    return rc_ == SQLITE_ROW;
  }
  // Runs a statement that returns no rows.
  bool Run() {
    if (!ok()) return false;
    rc_ = sqlite3_step(st_);
    return rc_ == SQLITE_DONE;
  }
  // Tells the two ways a Row loop can end apart: SQLITE_DONE is the normal end of the rows, other
  // codes outside this list are errors.
  bool failed() const { return rc_ != SQLITE_OK && rc_ != SQLITE_ROW && rc_ != SQLITE_DONE; }
  int code() const { return rc_; }
  std::string Text(int col) const {
    // The text is fetched before its byte count, because fetching may convert the value and change
    // its length. A NULL column gives an empty string.
    const unsigned char* t = sqlite3_column_text(st_, col);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st_, col))) : "";
  }
  int64_t Int(int col) const { return sqlite3_column_int64(st_, col); }
  std::string error() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

 private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
  int rc_ = SQLITE_MISUSE;
  bool prepared_ = false;
};

bool IsCorruption(int rc) {
  // The low byte of an extended result code is its primary code. SQLITE_CORRUPT_INDEX is 779, or 3
  // * 256 + 11, and the mask leaves 11, which is SQLITE_CORRUPT.
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

bool Exec(sqlite3* db, const char* sql, std::string& reason, int* code = nullptr) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  if (code) *code = rc;
  if (rc == SQLITE_OK) return true;
  reason = msg ? msg : sqlite3_errstr(rc);
  // The message was allocated by sqlite3_exec and belongs to the caller. It is released only after
  // `reason` has copied it; null is accepted.
  sqlite3_free(msg);
  return false;
}

// Renames the file (and its log files) to the first free "<path>.corrupt-<n>".
bool MoveAside(const std::string& path, std::string& aside) {
  std::error_code ec;
  for (int n = 1; n < 10000; ++n) {
    aside = path + ".corrupt-" + std::to_string(n);
    if (!std::filesystem::exists(aside, ec)) break;
  }
  std::filesystem::rename(path, aside, ec);
  if (ec) return false;
  // The log files go along under the new name. Left behind, they would lie beside the fresh
  // database under the very names SQLite looks for. The result depends on the main file alone.
  for (const char* extra : {"-wal", "-shm"})
    if (std::filesystem::exists(path + extra, ec)) std::filesystem::rename(path + extra, aside + extra, ec);
  return true;
}

// The tables a store of ours has, with their columns in order.
const std::map<std::string, std::vector<std::string>>& Schema() {
  // Has to match the CREATE TABLE statements in CreateSchema, names and order alike. Otherwise a
  // store created by this code would be taken for a foreign file at the next open and moved aside.
  static const std::map<std::string, std::vector<std::string>> s{
      {"players", {"name", "first_seen", "last_seen"}},
      {"device", {"id", "player"}},
      {"scores", {"leaderboard", "player", "score", "time"}},
      {"achievements", {"player", "id", "unlocked_at"}}};
  return s;
}

}  // namespace

GameServiceStore::~GameServiceStore() { Close(); }

// Puts the fields back to their unopened state, so it can be called repeatedly. Open and
// OpenMemory both begin with it.
void GameServiceStore::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  onDisk_ = false;
  path_.clear();
}

// Runs at every open, as IF NOT EXISTS leaves present tables alone. The CHECK holds `device` to a
// single row with id 1, and the two-column primary keys are what the ON CONFLICT clauses of
// SubmitScore and Unlock act on.
bool GameServiceStore::CreateSchema(std::string& reason) {
  return Exec(db_,
              "CREATE TABLE IF NOT EXISTS players (name TEXT PRIMARY KEY NOT NULL, first_seen INTEGER NOT NULL, "
              "last_seen INTEGER NOT NULL);"
              "CREATE TABLE IF NOT EXISTS device (id INTEGER PRIMARY KEY CHECK (id = 1), player TEXT NOT NULL);"
              "CREATE TABLE IF NOT EXISTS scores (leaderboard TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT "
              "NULL, time INTEGER NOT NULL, PRIMARY KEY (leaderboard, player));"
              "CREATE TABLE IF NOT EXISTS achievements (player TEXT NOT NULL, id TEXT NOT NULL, unlocked_at INTEGER "
              "NOT NULL, PRIMARY KEY (player, id));",
              reason);
}

// Checks integrity, then the column layout, and only then sets the journal mode and creates
// tables. On failure `notAStore` tells Open whether the file may be moved aside: a locked file
// leaves it false and stays where it is. db_ can still hold a handle after a failure, which the
// caller has to close.
bool GameServiceStore::TryOpen(const std::string& path, std::string& reason, bool& notAStore) {
  notAStore = false;
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return false;
  }
  // Waits up to 2000 ms for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(db_, 2000);
  {
    Sql check(db_, "PRAGMA quick_check");
    // SQLite reads the file lazily, so one that is not a database can open without an error and is
    // first noticed by this step.
    if (!check.Row()) {
      reason = check.error();
      notAStore = IsCorruption(check.code());
      return false;
    }
    // Damage is reported as rows of text, not as an error code, so a row alone proves nothing: a
    // sound file answers with "ok".
    if (check.Text(0) != "ok") {
      reason = "integrity check failed: " + check.Text(0);
      notAStore = true;
      return false;
    }
  }
  for (const auto& [table, columns] : Schema()) {
    Sql info(db_, "SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    info.Bind(1, table);
    std::vector<std::string> cols;
    while (info.Row()) cols.push_back(info.Text(0));
    if (info.failed()) {
      reason = info.error();
      notAStore = IsCorruption(info.code());
      return false;
    }
    // A missing table yields no columns and passes, to be created below; that is how a new, empty
    // file gets through. Tables outside Schema() are not looked at.
    if (!cols.empty() && cols != columns) {
      reason = "its " + table + " table has other columns";
      notAStore = true;
      return false;
    }
  }
  int code = SQLITE_OK;
  // In WAL mode, FULL syncs the log at each commit; with NORMAL the latest commits could be lost
  // in a power cut.
  if (!Exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", reason, &code) || !CreateSchema(reason)) {
    notAStore = IsCorruption(code);
    return false;
  }
  return true;
}

bool GameServiceStore::OpenMemory() {
  Close();
  if (sqlite3_open(":memory:", &db_) != SQLITE_OK) {
    Close();
    return false;
  }
  std::string reason;
  if (!CreateSchema(reason)) {
    Close();
    return false;
  }
  return true;
}

bool GameServiceStore::Open(const std::string& path) {
  Close();
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) Paths::EnsureDir(parent.string());
  std::string reason;
  bool notAStore = false;
  bool ok = TryOpen(path, reason, notAStore);
  if (!ok && notAStore) {
    // The first handle is released before its file is renamed and before the second TryOpen stores
    // a new one in db_.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    std::string aside;
    if (MoveAside(path, aside)) {
      LogError("Game service records ", path, " are not a valid store (", reason, "); moved them to ", aside,
               " and started afresh");
      ok = TryOpen(path, reason, notAStore);
    } else {
      LogError("Game service records ", path, " are not a valid store (", reason, ") and could not be moved aside");
    }
  }
  if (!ok) {
    LogError("Game service: cannot open ", path, " (", reason, "); records are kept in memory for this run");
    Close();
    OpenMemory();
    // False means "not in a file", not "unusable": once OpenMemory has succeeded, isOpen() is true
    // and onDisk() false.
    return false;
  }
  onDisk_ = true;
  path_ = path;
  return true;
}

bool GameServiceStore::SignIn(const std::string& player, int64_t now) {
  if (!db_ && !OpenMemory()) return false;
  // For a returning player the insert conflicts on the name and only last_seen changes, so
  // first_seen keeps the value that Players() sorts by.
  Sql p(db_,
        "INSERT INTO players (name, first_seen, last_seen) VALUES (?1, ?2, ?2) "
        "ON CONFLICT(name) DO UPDATE SET last_seen = excluded.last_seen");
  p.Bind(1, player).Bind(2, now);
  Sql d(db_, "INSERT INTO device (id, player) VALUES (1, ?1) ON CONFLICT(id) DO UPDATE SET player = excluded.player");
  d.Bind(1, player);
  // The device row is written only after the player row went through, so a failed first insert
  // leaves the remembered player as it was.
  bool ok = p.Run() && d.Run();
  if (!ok) LogError("Game service: could not record the sign-in: ", sqlite3_errmsg(db_));
  return ok;
}

std::string GameServiceStore::RememberedPlayer() const {
  Sql q(db_, "SELECT player FROM device WHERE id = 1");
  return q.Row() ? q.Text(0) : std::string();
}

std::vector<std::string> GameServiceStore::Players() const {
  std::vector<std::string> out;
  Sql q(db_, "SELECT name FROM players ORDER BY first_seen, name");
  while (q.Row()) out.push_back(q.Text(0));
  return out;
}

bool GameServiceStore::SubmitScore(const std::string& leaderboard, const std::string& player, int64_t score,
                                   int64_t now) {
  if (!db_ && !OpenMemory()) return false;
  // The WHERE turns a score that is not higher into an update of nothing, which still ends in
  // SQLITE_DONE and counts as success. With 500 stored, 400 or a second 500 changes neither score
  // nor time, while 501 replaces both; repeating a best score therefore keeps its earlier time for
  // ties.
  Sql q(db_,
        "INSERT INTO scores (leaderboard, player, score, time) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT(leaderboard, player) DO UPDATE SET score = excluded.score, time = excluded.time "
        "WHERE excluded.score > scores.score");
  q.Bind(1, leaderboard).Bind(2, player).Bind(3, score).Bind(4, now);
  if (!q.Run()) {
    LogError("Game service: could not record the score: ", q.error());
    return false;
  }
  return true;
}

std::optional<int64_t> GameServiceStore::BestScore(const std::string& leaderboard, const std::string& player) const {
  Sql q(db_, "SELECT score FROM scores WHERE leaderboard = ?1 AND player = ?2");
  q.Bind(1, leaderboard).Bind(2, player);
  if (q.Row()) return q.Int(0);
  return std::nullopt;
}

std::vector<GameServiceStore::ScoreRow> GameServiceStore::TopScores(const std::string& leaderboard, int limit) const {
  std::vector<ScoreRow> out;
  // Sorts by the same three keys that RowOf compares, so both give a player the same rank. The
  // rank is the row's position in the list, starting at 1. SQLite takes a negative limit as no
  // limit.
  Sql q(db_, "SELECT player, score, time FROM scores WHERE leaderboard = ?1 ORDER BY score DESC, time, player LIMIT ?2");
  q.Bind(1, leaderboard).Bind(2, static_cast<int64_t>(limit));
  while (q.Row()) out.push_back({static_cast<int>(out.size()) + 1, q.Text(0), q.Int(1), q.Int(2)});
  return out;
}

std::optional<GameServiceStore::ScoreRow> GameServiceStore::RowOf(const std::string& leaderboard,
                                                                  const std::string& player) const {
  // The subquery counts the rows ahead of this one: a higher score, else an earlier time, else a
  // smaller name. With 900 at time 10, 700 at time 5 and 700 at time 8, the last has two rows
  // ahead and gets rank 3.
  Sql q(db_,
        "SELECT s.score, s.time, (SELECT COUNT(*) FROM scores o WHERE o.leaderboard = s.leaderboard AND "
        "(o.score > s.score OR (o.score = s.score AND (o.time < s.time OR (o.time = s.time AND o.player < "
        "s.player))))) FROM scores s WHERE s.leaderboard = ?1 AND s.player = ?2");
  q.Bind(1, leaderboard).Bind(2, player);
  if (!q.Row()) return std::nullopt;
  return ScoreRow{static_cast<int>(q.Int(2)) + 1, player, q.Int(0), q.Int(1)};
}

bool GameServiceStore::Unlock(const std::string& player, const std::string& achievementId, int64_t now) {
  if (!db_ && !OpenMemory()) return false;
  // A repeated unlock hits the primary key and does nothing, which also ends in SQLITE_DONE, so
  // the call returns true and the first time stands.
  Sql q(db_, "INSERT INTO achievements (player, id, unlocked_at) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING");
  q.Bind(1, player).Bind(2, achievementId).Bind(3, now);
  if (!q.Run()) {
    LogError("Game service: could not record the achievement: ", q.error());
    return false;
  }
  return true;
}

std::map<std::string, int64_t> GameServiceStore::Unlocked(const std::string& player) const {
  std::map<std::string, int64_t> out;
  Sql q(db_, "SELECT id, unlocked_at FROM achievements WHERE player = ?1");
  q.Bind(1, player);
  while (q.Row()) out[q.Text(0)] = q.Int(1);
  return out;
}

}  // namespace kestrel
