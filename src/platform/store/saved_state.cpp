#include "platform/store/saved_state.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/paths.h"

namespace kestrel {

namespace {

struct Value {
  bool isInt = false;
  int i = 0;
  std::string s;
};

// Syncs the log to the disk off the main thread: a passive checkpoint on a connection of its
// own, at most kSyncDelay after a write. The main thread never waits for a disk sync.
class Syncer {
 public:
  explicit Syncer(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      LogWarning("Saved state: no background sync (", sqlite3_errmsg(db_), "); values sync when the game closes");
      sqlite3_close_v2(db_);
      db_ = nullptr;
      return;
    }
    sqlite3_busy_timeout(db_, 1000);
    // NORMAL in WAL mode: a checkpoint syncs the log before copying it, then the main file.
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    thread_ = std::make_unique<std::thread>([this] { Loop(); });
  }
  ~Syncer() {
    if (thread_) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
      }
      wake_.notify_all();
      thread_->join();
    }
    if (db_) sqlite3_close_v2(db_);
  }
  Syncer(const Syncer&) = delete;
  Syncer& operator=(const Syncer&) = delete;

  void Wrote() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++written_;
    }
    wake_.notify_all();
  }
  // Waits until everything written before the call is synced (or the sync failed).
  bool SyncNow() {
    if (!thread_) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t target = written_;
    urgent_ = true;
    wake_.notify_all();
    done_.wait(lock, [&] { return synced_ >= target || stop_; });
    return lastOk_;
  }
  // After fork() the child has no such thread: forget it without joining.
  void Abandon() {
    (void)thread_.release();
    db_ = nullptr;
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || written_ > synced_; });
      if (stop_) return;
      // Gather the writes of the next moment into one sync.
      wake_.wait_for(lock, SavedState::kSyncDelay, [&] { return stop_ || urgent_; });
      const uint64_t target = written_;
      urgent_ = false;
      lock.unlock();
      int logFrames = 0, copied = 0;
      int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
      lock.lock();
      lastOk_ = rc == SQLITE_OK;
      synced_ = target;
      done_.notify_all();
    }
  }

  sqlite3* db_ = nullptr;
  std::unique_ptr<std::thread> thread_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  uint64_t written_ = 0, synced_ = 0;
  bool stop_ = false, urgent_ = false, lastOk_ = true;
};

using ValueMap = std::map<std::string, Value, std::less<>>;

struct Store {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  std::string path;
  ValueMap values;
  // Keys whose value in memory has not reached the file.
  std::set<std::string, std::less<>> pending;
  int transactionDepth = 0;
  std::string openError;
  bool openFailed = false;  // the game asked for a file and got none
  std::string retryPath;    // a store that could not be opened for writing, tried again on Retry
  bool locked = false;
  std::string problem;      // why saving fails now; "" while it works
  bool warnedMemoryOnly = false;
  int lockFd = -1;
  pid_t owner = 0;          // the process that opened the store
  std::unique_ptr<Syncer> syncer;
  uint64_t commits = 0;
};

Store& S() {
  static Store s;
  return s;
}

enum class OpenResult { ok, notAStore, cannotOpen };

// Owns one prepared statement for the length of a scope.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return rc_ == SQLITE_OK && stmt_; }
  int prepareCode() const { return rc_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

bool IsCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// The reason a write failed, as a player would put it.
std::string PlainReason(int rc, sqlite3* db) {
  switch (rc & 0xff) {
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_READONLY: return "the save folder is read-only";
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: return "the save file cannot be opened for writing";
    case SQLITE_IOERR: return "the disk reported an error";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another program holds the save file";
    default: return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  }
}

void CloseDb(Store& s) {
  sqlite3_finalize(s.upsert);
  s.upsert = nullptr;
  if (s.db) sqlite3_close_v2(s.db);
  s.db = nullptr;
}

OpenResult Fail(sqlite3* db, int rc, std::string& reason) {
  reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return IsCorruption(rc) ? OpenResult::notAStore : OpenResult::cannotOpen;
}

// Runs a statement with no parameters to completion; returns the first text column of the
// first row in `firstText` when asked.
int RunSql(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
  Statement st(db, sql);
  if (!st.ok()) return st.prepareCode();
  int rc;
  bool first = true;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    if (first && firstText) {
      const unsigned char* t = sqlite3_column_text(st.get(), 0);
      *firstText = t ? reinterpret_cast<const char*>(t) : "";
    }
    first = false;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A store is a SQLite file whose "prefs" table, when present, has exactly (key, value).
OpenResult CheckSchema(sqlite3* db, std::string& reason) {
  Statement st(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid");
  if (!st.ok()) return Fail(db, st.prepareCode(), reason);
  std::vector<std::string> cols;
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
    cols.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
  if (rc != SQLITE_DONE) return Fail(db, rc, reason);
  if (!cols.empty() && cols != std::vector<std::string>{"key", "value"}) {
    reason = "its prefs table has other columns";
    return OpenResult::notAStore;
  }
  return OpenResult::ok;
}

OpenResult LoadValues(sqlite3* db, ValueMap& into, std::string& reason) {
  Statement st(db, "SELECT key, value FROM prefs");
  if (!st.ok()) return Fail(db, st.prepareCode(), reason);
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(st.get(), 0);
    if (!k) continue;
    std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(st.get(), 0)));
    Value v;
    switch (sqlite3_column_type(st.get(), 1)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 i = sqlite3_column_int64(st.get(), 1);
        if (i < INT_MIN || i > INT_MAX) {
          LogWarning("Saved state: key \"", key, "\" holds an int out of range; ignored");
          continue;
        }
        v.isInt = true;
        v.i = static_cast<int>(i);
        break;
      }
      case SQLITE_TEXT: {
        const unsigned char* t = sqlite3_column_text(st.get(), 1);
        v.s.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st.get(), 1)));
        break;
      }
      default:
        LogWarning("Saved state: key \"", key, "\" holds neither an int nor a string; ignored");
        continue;
    }
    into[std::move(key)] = std::move(v);
  }
  if (rc != SQLITE_DONE) return Fail(db, rc, reason);
  return OpenResult::ok;
}

uintmax_t FileSize(const std::string& p) {
  std::error_code ec;
  uintmax_t n = std::filesystem::file_size(p, ec);
  return ec ? 0 : n;
}

// A log long enough to hold its header starts with one of the two magic numbers; SQLite
// would otherwise drop it, and every value in it, without a word.
bool LogHeaderDamaged(const std::string& walPath) {
  if (FileSize(walPath) < 32) return false;  // none yet, or torn while being created: empty
  std::ifstream in(walPath, std::ios::binary);
  unsigned char magic[4] = {};
  if (!in.read(reinterpret_cast<char*>(magic), 4)) return true;
  const uint32_t m = (uint32_t{magic[0]} << 24) | (uint32_t{magic[1]} << 16) | (uint32_t{magic[2]} << 8) | magic[3];
  return m != 0x377f0682u && m != 0x377f0683u;
}

OpenResult TryOpen(Store& s, const std::string& path, ValueMap& into, std::string& reason) {
  // SQLite drops a log whose main file is missing or empty, or whose header is damaged, and
  // with it every value the log holds: such a pair is a damaged store, kept aside like any other.
  if (FileSize(path) == 0 && FileSize(path + "-wal") > 0) {
    reason = "its main file is missing or empty beside a log that holds data";
    return OpenResult::notAStore;
  }
  if (LogHeaderDamaged(path + "-wal")) {
    reason = "its log file is damaged";
    return OpenResult::notAStore;
  }
  int rc = sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return Fail(s.db, rc, reason);
  // Only this game writes the file (the folder lock); the background sync may hold it a moment.
  sqlite3_busy_timeout(s.db, 2000);
  std::string check;
  if ((rc = RunSql(s.db, "PRAGMA quick_check", &check)) != SQLITE_OK) return Fail(s.db, rc, reason);
  if (check != "ok") {
    reason = "integrity check failed: " + check;
    return OpenResult::notAStore;
  }
  if (OpenResult r = CheckSchema(s.db, reason); r != OpenResult::ok) return r;
  std::string mode;
  if ((rc = RunSql(s.db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return Fail(s.db, rc, reason);
  if (mode != "wal") LogWarning("Saved state: journal mode is ", mode, ", not WAL");
  // NORMAL: a commit is written to the log (and so to the operating system) before it
  // returns, which survives a killed process; the sync to the disk, for power cuts, follows
  // on the background thread. Checkpoints happen there too, never on the main thread.
  if ((rc = RunSql(s.db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return Fail(s.db, rc, reason);
  if ((rc = RunSql(s.db, "PRAGMA wal_autocheckpoint=0")) != SQLITE_OK) return Fail(s.db, rc, reason);
  // A log that grew for one big value shrinks back when it restarts.
  if ((rc = RunSql(s.db, "PRAGMA journal_size_limit=1048576")) != SQLITE_OK) return Fail(s.db, rc, reason);
  rc = RunSql(s.db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)");
  if (rc != SQLITE_OK) return Fail(s.db, rc, reason);
  if (OpenResult r = LoadValues(s.db, into, reason); r != OpenResult::ok) return r;
  rc = sqlite3_prepare_v2(s.db,
                          "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                          -1, &s.upsert, nullptr);
  if (rc != SQLITE_OK) return Fail(s.db, rc, reason);
  return OpenResult::ok;
}

// Renames the file (and its log files) to the first free "<path>.corrupt-<n>"; a log without
// its main file moves as "<path>.corrupt-<n>-wal".
bool MoveAside(const std::string& path, std::string& aside) {
  std::error_code ec;
  for (int n = 1; n < 10000; ++n) {
    aside = path + ".corrupt-" + std::to_string(n);
    if (!std::filesystem::exists(aside, ec) && !std::filesystem::exists(aside + "-wal", ec)) break;
  }
  if (std::filesystem::exists(path, ec)) {
    std::filesystem::rename(path, aside, ec);
    if (ec) return false;
  }
  for (const char* extra : {"-wal", "-shm"}) {
    if (!std::filesystem::exists(path + extra, ec)) continue;
    std::filesystem::rename(path + extra, aside + extra, ec);
    if (ec) return false;
  }
  return true;
}

// One game per data folder. flock is released by the kernel when the process ends, however
// it ends, so a killed game never leaves a stale lock behind.
bool TakeFolderLock(Store& s, const std::string& path, std::string& reason) {
  const std::string lockPath = path + ".lock";
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    reason = "cannot create " + lockPath + " (" + std::strerror(errno) + ")";
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    char buf[32] = {};
    ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    close(fd);
    if (err == EWOULDBLOCK) {
      std::string pid = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
      while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
      reason = "another copy of the game" + (pid.empty() ? std::string() : " (process " + pid + ")") +
               " is running with the data folder " + std::filesystem::path(path).parent_path().string();
      s.locked = true;
    } else {
      reason = "cannot lock " + lockPath + " (" + std::strerror(err) + ")";
    }
    return false;
  }
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The pid is only for the other game's message; the lock itself holds.
  }
  s.lockFd = fd;
  return true;
}

void ReleaseFolderLock(Store& s) {
  if (s.lockFd < 0) return;
  close(s.lockFd);  // drops the flock
  s.lockFd = -1;
}

void WarnMemoryOnly(Store& s) {
  if (s.db || s.openFailed || s.warnedMemoryOnly) return;
  s.warnedMemoryOnly = true;
  LogWarning("Saved state is not open; values are kept in memory for this run only");
}

void NoteProblem(Store& s, const std::string& reason, const std::string& detail) {
  if (s.problem == reason) return;
  const bool first = s.problem.empty();
  s.problem = reason;
  if (first)
    LogError("Saved state: progress cannot be saved: ", reason, " (", detail, " in ", s.path,
             "); the game keeps it in memory and tries again");
  else
    LogError("Saved state: progress still cannot be saved: ", reason, " (", detail, ")");
}

bool Reopen(Store& s);

// Saves every pending key in one transaction. True when none is left pending.
bool SavePending(Store& s) {
  if (s.pending.empty()) return true;
  if (!s.db) {
    if (!s.openFailed) {
      // Never opened: memory is where the values are meant to live.
      s.pending.clear();
      return true;
    }
    if (!Reopen(s)) return false;
  }
  int rc = sqlite3_exec(s.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (auto it = s.pending.begin(); rc == SQLITE_OK && it != s.pending.end(); ++it) {
    auto v = s.values.find(*it);
    if (v == s.values.end()) continue;  // nothing deletes keys; kept for safety
    sqlite3_stmt* st = s.upsert;
    sqlite3_reset(st);
    const std::string& key = *it;
    // An empty key must still bind as "" (a null pointer would store NULL).
    sqlite3_bind_text(st, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (v->second.isInt)
      sqlite3_bind_int(st, 2, v->second.i);
    else
      sqlite3_bind_text64(st, 2, v->second.s.empty() ? "" : v->second.s.data(), v->second.s.size(), SQLITE_STATIC,
                          SQLITE_UTF8);
    int step = sqlite3_step(st);
    rc = step == SQLITE_DONE ? SQLITE_OK : step;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    std::string detail = sqlite3_errmsg(s.db);
    if (!sqlite3_get_autocommit(s.db)) sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
    NoteProblem(s, PlainReason(rc, s.db), detail);
    return false;
  }
  s.pending.clear();
  ++s.commits;
  if (s.syncer) s.syncer->Wrote();
  if (!s.problem.empty()) {
    Log("Saved state: progress is saved again");
    s.problem.clear();
  }
  return true;
}

bool Write(std::string_view key, Value v) {
  Store& s = S();
  WarnMemoryOnly(s);
  // The run keeps the value even when the disk refuses it.
  auto it = s.values.find(key);
  if (it == s.values.end())
    s.values.emplace(std::string(key), std::move(v));
  else
    it->second = std::move(v);
  if (s.db || s.openFailed) s.pending.emplace(key);
  if (s.transactionDepth > 0) return true;
  return SavePending(s);
}

const Value* Read(std::string_view key) {
  Store& s = S();
  auto it = s.values.find(key);
  return it == s.values.end() ? nullptr : &it->second;
}

void Reset(Store& s) {
  s.retryPath.clear();
  s.values.clear();
  s.pending.clear();
  s.problem.clear();
  s.path.clear();
  s.openFailed = false;
  s.transactionDepth = 0;
}

}  // namespace

namespace {

enum class Attempt { ok, locked, cannotWrite, failed };

// Takes the folder lock and opens the store for writing, moving a damaged file aside. `quiet`
// (a retry every few seconds) logs only a success.
Attempt AttemptOpen(Store& s, const std::string& path, ValueMap& into, std::string& reason, bool quiet) {
  if (!TakeFolderLock(s, path, reason)) {
    if (!quiet) LogError("Saved state: cannot use ", path, ": ", reason);
    return s.locked ? Attempt::locked : Attempt::cannotWrite;
  }
  OpenResult r = TryOpen(s, path, into, reason);
  if (r == OpenResult::notAStore) {
    CloseDb(s);
    into.clear();
    std::string aside;
    if (!MoveAside(path, aside)) {
      LogError("Saved state file ", path, " is not a valid store (", reason,
               ") and could not be moved aside; keeping values in memory for this run");
      CloseDb(s);
      ReleaseFolderLock(s);
      return Attempt::failed;
    }
    LogError("Saved state file ", path, " is not a valid store (", reason, "); moved it to ", aside,
             " and started a fresh store");
    r = TryOpen(s, path, into, reason);
  }
  if (r != OpenResult::ok) {
    if (!quiet) LogError("Saved state: cannot open ", path, " (", reason, "); keeping values in memory for this run");
    CloseDb(s);
    ReleaseFolderLock(s);
    into.clear();
    return Attempt::cannotWrite;
  }
  return Attempt::ok;
}

void Started(Store& s, const std::string& path) {
  s.path = path;
  s.owner = getpid();
  s.openFailed = false;
  s.openError.clear();
  s.retryPath.clear();
  s.syncer = std::make_unique<Syncer>(path);
}

// The progress of a store this run may not write (a read-only folder), so the player plays
// on from it; nothing is written until the store opens for writing.
void LoadReadOnly(const std::string& path, ValueMap& into) {
  if (FileSize(path) == 0) return;
  for (const std::string& name : {"file:" + path + "?mode=ro", "file:" + path + "?immutable=1"}) {
    sqlite3* db = nullptr;
    std::string reason;
    ValueMap got;
    const bool ok = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
                    LoadValues(db, got, reason) == OpenResult::ok;
    sqlite3_close_v2(db);
    if (ok) {
      into = std::move(got);
      Log("Saved state: read ", into.size(), " keys from ", path, " without being able to write it");
      return;
    }
  }
}

// A store that could not be written at start: opened once it can be. The disk's values are
// the base; the keys this run changed in the meantime (pending) go on top of them.
bool Reopen(Store& s) {
  if (s.retryPath.empty()) return false;
  ValueMap disk;
  std::string reason;
  const Attempt a = AttemptOpen(s, s.retryPath, disk, reason, true);
  if (a != Attempt::ok) {
    if (a == Attempt::locked) {
      s.retryPath.clear();  // another game has it now: this one must not write into it
      s.problem = reason;
    }
    return false;
  }
  for (auto& [key, value] : disk)
    if (!s.pending.count(key)) s.values[key] = std::move(value);
  const std::string path = s.retryPath;
  Started(s, path);
  Log("Saved state: ", path, " can be written again");
  return true;
}

}  // namespace

bool SavedState::Open(const std::string& path) {
  Close();
  Store& s = S();
  s.openError.clear();
  s.locked = false;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) Paths::EnsureDir(parent.string());
  std::string reason;
  ValueMap loaded;
  const Attempt a = AttemptOpen(s, path, loaded, reason, false);
  if (a == Attempt::ok) {
    s.values = std::move(loaded);
    Started(s, path);
    return true;
  }
  s.values.clear();
  s.openError = reason;
  s.openFailed = true;
  if (a == Attempt::locked) {
    s.problem = reason;
    return false;
  }
  s.problem = "the save folder " + (parent.empty() ? std::string(".") : parent.string()) + " cannot be written";
  if (a == Attempt::cannotWrite) {
    LoadReadOnly(path, s.values);
    s.retryPath = path;
  }
  return false;
}

bool SavedState::OpenDefault() { return Open(Paths::DataDir() + "/" + kFileName); }

void SavedState::Close() {
  Store& s = S();
  if (s.db && s.owner != getpid()) {
    // A forked child: the file and its thread belong to the parent; drop them untouched.
    if (s.syncer) s.syncer->Abandon();
    (void)s.syncer.release();
    s.db = nullptr;
    s.upsert = nullptr;
    s.lockFd = -1;
    Reset(s);
    return;
  }
  if (s.db) {
    s.transactionDepth = 0;
    if (!SavePending(s))
      LogError("Saved state: closing with ", s.pending.size(), " value(s) that could not be saved (", s.problem, ")");
    s.syncer.reset();
    // Everything into the main file, so the file alone is a complete copy of the progress.
    int rc = sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) LogWarning("Saved state: checkpoint at close failed: ", sqlite3_errmsg(s.db));
  }
  s.syncer.reset();
  CloseDb(s);
  ReleaseFolderLock(s);
  Reset(s);
}

bool SavedState::isOpen() { return S().db != nullptr; }
const std::string& SavedState::path() { return S().path; }
const std::string& SavedState::openError() { return S().openError; }
bool SavedState::lockedByAnother() { return S().locked; }
bool SavedState::willRetry() { return S().db != nullptr || !S().retryPath.empty(); }

bool SavedState::HasKey(std::string_view key) { return Read(key) != nullptr; }

int SavedState::GetInt(std::string_view key, int defaultValue) {
  const Value* v = Read(key);
  return v && v->isInt ? v->i : defaultValue;
}

bool SavedState::SetInt(std::string_view key, int value) { return Write(key, Value{true, value, {}}); }

std::string SavedState::GetString(std::string_view key, std::string_view defaultValue) {
  const Value* v = Read(key);
  return v && !v->isInt ? v->s : std::string(defaultValue);
}

bool SavedState::SetString(std::string_view key, std::string_view value) {
  return Write(key, Value{false, 0, std::string(value)});
}

std::optional<SavedState::Entry> SavedState::Get(std::string_view key) {
  auto it = S().values.find(key);
  if (it == S().values.end()) return std::nullopt;
  return Entry{it->first, it->second.isInt, it->second.i, it->second.s};
}

std::vector<SavedState::Entry> SavedState::All() {
  std::vector<Entry> out;
  out.reserve(S().values.size());
  for (const auto& [k, v] : S().values) out.push_back({k, v.isInt, v.i, v.s});
  return out;
}

size_t SavedState::size() { return S().values.size(); }

SavedState::Transaction::Transaction() { ++S().transactionDepth; }

SavedState::Transaction::~Transaction() {
  if (!done_) Commit();
}

bool SavedState::Transaction::Commit() {
  Store& s = S();
  if (done_) return s.pending.empty();
  done_ = true;
  if (s.transactionDepth > 0) --s.transactionDepth;
  if (s.transactionDepth > 0) return true;  // the outer one saves
  return SavePending(s);
}

bool SavedState::savesFailing() { return !S().problem.empty(); }
const std::string& SavedState::saveProblem() { return S().problem; }
size_t SavedState::pendingCount() { return S().pending.size(); }
bool SavedState::Retry() { return SavePending(S()); }
uint64_t SavedState::commitCount() { return S().commits; }

bool SavedState::SyncNow() {
  Store& s = S();
  if (!s.db || !SavePending(s)) return false;
  return s.syncer ? s.syncer->SyncNow() : false;
}

void SavedState::LimitFileSizeForTesting(int pages) {
  Store& s = S();
  if (!s.db) return;
  const std::string sql = "PRAGMA max_page_count=" + std::to_string(pages > 0 ? pages : 1073741823);
  RunSql(s.db, sql.c_str());
}

}  // namespace kestrel
