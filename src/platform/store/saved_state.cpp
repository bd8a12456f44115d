#include "platform/store/saved_state.h"

#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/paths.h"

namespace kestrel {

namespace {

struct Value {
  bool isInt = false;
  int i = 0;
  std::string s;
};

struct Store {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  std::string path;
  std::map<std::string, Value, std::less<>> values;
  bool warnedMemoryOnly = false;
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

OpenResult LoadValues(Store& s, std::string& reason) {
  Statement st(s.db, "SELECT key, value FROM prefs");
  if (!st.ok()) return Fail(s.db, st.prepareCode(), reason);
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
    s.values[std::move(key)] = std::move(v);
  }
  if (rc != SQLITE_DONE) return Fail(s.db, rc, reason);
  return OpenResult::ok;
}

OpenResult TryOpen(Store& s, const std::string& path, std::string& reason) {
  int rc = sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return Fail(s.db, rc, reason);
  // Another running copy of the game may hold the write lock for a moment.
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
  // FULL syncs the log on every commit: a write survives a kill and a power cut alike.
  if ((rc = RunSql(s.db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return Fail(s.db, rc, reason);
  rc = RunSql(s.db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
  if (rc != SQLITE_OK) return Fail(s.db, rc, reason);
  if (OpenResult r = LoadValues(s, reason); r != OpenResult::ok) return r;
  rc = sqlite3_prepare_v2(s.db,
                          "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                          -1, &s.upsert, nullptr);
  if (rc != SQLITE_OK) return Fail(s.db, rc, reason);
  return OpenResult::ok;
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
  for (const char* extra : {"-wal", "-shm"}) {
    if (!std::filesystem::exists(path + extra, ec)) continue;
    std::filesystem::rename(path + extra, aside + extra, ec);
  }
  return true;
}

void WarnMemoryOnly(Store& s) {
  if (s.db || s.warnedMemoryOnly) return;
  s.warnedMemoryOnly = true;
  LogWarning("Saved state is not open; values are kept in memory for this run only");
}

void Write(std::string_view key, const Value& v) {
  Store& s = S();
  WarnMemoryOnly(s);
  if (s.db) {
    sqlite3_stmt* st = s.upsert;
    sqlite3_reset(st);
    // An empty view may carry a null pointer, which SQLite would store as NULL, not "".
    sqlite3_bind_text(st, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (v.isInt)
      sqlite3_bind_int(st, 2, v.i);
    else
      sqlite3_bind_text(st, 2, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) LogError("Saved state: could not save \"", key, "\": ", sqlite3_errmsg(s.db));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
  // The run keeps the value even when the disk refused it.
  auto it = s.values.find(key);
  if (it == s.values.end())
    s.values.emplace(std::string(key), v);
  else
    it->second = v;
}

const Value* Read(std::string_view key) {
  Store& s = S();
  auto it = s.values.find(key);
  return it == s.values.end() ? nullptr : &it->second;
}

}  // namespace

bool SavedState::Open(const std::string& path) {
  Close();
  Store& s = S();
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) Paths::EnsureDir(parent.string());
  std::string reason;
  OpenResult r = TryOpen(s, path, reason);
  if (r == OpenResult::notAStore) {
    CloseDb(s);
    s.values.clear();
    std::string aside;
    if (!MoveAside(path, aside)) {
      LogError("Saved state file ", path, " is not a valid store (", reason,
               ") and could not be moved aside; keeping values in memory for this run");
      return false;
    }
    LogError("Saved state file ", path, " is not a valid store (", reason, "); moved it to ", aside,
             " and started a fresh store");
    r = TryOpen(s, path, reason);
  }
  if (r != OpenResult::ok) {
    LogError("Saved state: cannot open ", path, " (", reason, "); keeping values in memory for this run");
    CloseDb(s);
    s.values.clear();
    return false;
  }
  s.path = path;
  return true;
}

bool SavedState::OpenDefault() { return Open(Paths::DataDir() + "/" + kFileName); }

void SavedState::Close() {
  Store& s = S();
  CloseDb(s);
  s.values.clear();
  s.path.clear();
}

bool SavedState::isOpen() { return S().db != nullptr; }
const std::string& SavedState::path() { return S().path; }

bool SavedState::HasKey(std::string_view key) { return Read(key) != nullptr; }

int SavedState::GetInt(std::string_view key, int defaultValue) {
  const Value* v = Read(key);
  return v && v->isInt ? v->i : defaultValue;
}

void SavedState::SetInt(std::string_view key, int value) { Write(key, Value{true, value, {}}); }

std::string SavedState::GetString(std::string_view key, std::string_view defaultValue) {
  const Value* v = Read(key);
  return v && !v->isInt ? v->s : std::string(defaultValue);
}

void SavedState::SetString(std::string_view key, std::string_view value) {
  Write(key, Value{false, 0, std::string(value)});
}

std::vector<SavedState::Entry> SavedState::All() {
  std::vector<Entry> out;
  for (const auto& [k, v] : S().values) out.push_back({k, v.isInt, v.i, v.s});
  return out;
}

}  // namespace kestrel
