#pragma once
// The game's saved state: ints and strings under string keys, kept across runs.
// Backed by one SQLite table in WAL mode. Reads come from an in-memory copy that writes keep
// current (write-through).
//
// What a write guarantees: when SetInt/SetString (or a Transaction's Commit) answers true,
// the value has been committed to the log file and handed to the operating system, so it
// survives the game being killed at any moment after. A background thread syncs the log to
// the disk within a second of each write (kSyncDelay), so it also survives a power cut from
// then on. Close (at quit) checkpoints everything into the main file and removes the log.
//
// A write that does not reach the file (disk full, read-only folder, I/O error) answers
// false; the value still holds in memory for this run and stays pending: every later write
// and Retry() try again to save every pending value, in one transaction, so a purchase that
// failed lands whole or not at all. saveProblem() says why saving fails, in plain words.
//
// One running game per data folder: Open takes a lock beside the file; a second game on the
// same folder is refused (lockedByAnother()) instead of overwriting the first one's progress.
//
// Until Open succeeds the values live in memory only (tests of game code that never open a
// file); a warning says so once.
#include <chrono>
#include <cstdint>
#include <optional>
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
  // Longest a written value waits for its sync to the disk.
  static constexpr std::chrono::milliseconds kSyncDelay{250};

  // Opens (or creates) the store at `path`. A file that is not a valid store (the main file
  // or the main file and its log together) is moved aside to "<path>.corrupt-<n>", reported
  // in the log, and a fresh store starts. False when no file could be used at all (the
  // values then stay in memory for this run; openError() says why; when the file could only be
  // read, its values are there and Retry opens it once it can be written) or when another
  // running game holds the folder (lockedByAnother()).
  static bool Open(const std::string& path);
  // Opens `kFileName` under Paths::DataDir().
  static bool OpenDefault();
  // Saves what is pending, checkpoints the log into the main file, closes it and forgets
  // every value (the next use starts empty, in memory).
  static void Close();
  static bool isOpen();
  static const std::string& path();
  // Why the last Open failed ("" after a success).
  static const std::string& openError();
  // The last Open failed because another running game holds the data folder.
  static bool lockedByAnother();

  static bool HasKey(std::string_view key);
  // A key holding the other type reads as absent: the default comes back.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  // The one entry, without copying any other value; nullopt when absent.
  static std::optional<Entry> Get(std::string_view key);
  // True when the value reached the file (see above); false when it is held in memory only.
  static bool SetInt(std::string_view key, int value);
  static bool SetString(std::string_view key, std::string_view value);

  // Every key in key order (the driver's listing). Copies every value: not for the game.
  static std::vector<Entry> All();
  static size_t size();

  // Writes made while a Transaction lives are saved together when it commits (explicitly or
  // when it ends): a purchase or a level result is on the disk whole or not at all. Reads see
  // the new values at once. Transactions nest; the outermost one commits.
  class Transaction {
   public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // True when every write reached the file; false when they are held in memory only (pending).
    bool Commit();

   private:
    bool done_ = false;
  };

  // ---- saving health ----
  // True while some value lives in memory only: the last save attempt failed.
  static bool savesFailing();
  // Whether Retry can still help: the store is open, or it could not be opened for writing
  // (a read-only folder: its values were read, and it is opened once it can be written).
  static bool willRetry();
  // Why, in words a player understands ("the disk is full"); "" while saving works.
  static const std::string& saveProblem();
  // How many keys wait to be saved.
  static size_t pendingCount();
  // Tries again to save every pending value; true when nothing is left pending.
  static bool Retry();
  // Syncs everything written so far to the disk now (what the background thread does within
  // kSyncDelay), for tools and tests.
  static bool SyncNow();

  // Transactions written to the file since start (a purchase is one), for tests and tools.
  static uint64_t commitCount();

  // For tests and tools: makes the store refuse to grow beyond `pages` pages of the file, as
  // a full disk does (0 lifts the limit).
  static void LimitFileSizeForTesting(int pages);
};

}  // namespace kestrel
