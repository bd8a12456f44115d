#pragma once
// The game's saved state: ints and strings under string keys, kept across runs.
// Backed by one SQLite table in WAL mode; every write is committed and synced before the
// call returns, so a value survives the process being killed right after. Reads come from
// an in-memory copy that writes keep current (write-through).
//
// Until Open succeeds the values live in memory only (tests of game code that never open a
// file, or a data directory that cannot be written); a warning says so once.
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

class SavedState {
 public:
  struct Entry {
    std::string key;
    bool isInt = false;
    int intValue = 0;
    std::string stringValue;
  };

  // File name of the store inside the data directory.
  static constexpr const char* kFileName = "saved_state.db";

  // Opens (or creates) the store at `path`. A file that is not a valid store is moved aside
  // to "<path>.corrupt-<n>", reported in the log, and a fresh store starts. False when no
  // file could be used at all; the values then stay in memory for this run.
  static bool Open(const std::string& path);
  // Opens `kFileName` under Paths::DataDir().
  static bool OpenDefault();
  // Closes the file and forgets every value (the next use starts empty, in memory).
  static void Close();
  static bool isOpen();
  static const std::string& path();

  static bool HasKey(std::string_view key);
  // A key holding the other type reads as absent: the default comes back.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetString(std::string_view key, std::string_view value);

  // Every key in key order (the driver's listing).
  static std::vector<Entry> All();
};

}  // namespace kestrel
