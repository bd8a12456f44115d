#include "platform/store/saved_state.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>

#include "platform/core/log.h"

using namespace kestrel;
namespace fs = std::filesystem;

namespace {

class SavedStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kestrel-store-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/saved_state.db";
  }
  void TearDown() override {
    SavedState::Close();
    fs::remove_all(dir_);
  }
  // Runs `body` in a child process that ends with _exit(0), as a separate run of the game.
  static void InChild(void (*body)(const std::string&), const std::string& path) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      body(path);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  static std::string ReadFile(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  std::string dir_, path_;
};

TEST_F(SavedStateTest, TypesDefaultsAndOddKeys) {
  ASSERT_TRUE(SavedState::Open(path_));
  EXPECT_FALSE(SavedState::HasKey("coins"));
  EXPECT_EQ(SavedState::GetInt("coins"), 0);
  EXPECT_EQ(SavedState::GetInt("coins", -1), -1);
  EXPECT_EQ(SavedState::GetString("name"), "");
  EXPECT_EQ(SavedState::GetString("name", "false"), "false");

  SavedState::SetInt("coins", INT_MIN);
  SavedState::SetString("flag", "");
  SavedState::SetString("it's'); DROP TABLE prefs; --", "x'y");
  SavedState::SetInt(std::string_view{}, 8);  // the empty key is a key like any other
  EXPECT_TRUE(SavedState::HasKey("flag"));  // an empty string is a present key
  EXPECT_EQ(SavedState::GetInt("coins", 5), INT_MIN);
  // A key holding the other type reads as absent.
  EXPECT_EQ(SavedState::GetString("coins", "d"), "d");
  EXPECT_EQ(SavedState::GetInt("flag", 7), 7);
  // Writing the other type replaces the value.
  SavedState::SetString("coins", "12");
  EXPECT_EQ(SavedState::GetInt("coins", 3), 3);
  EXPECT_EQ(SavedState::GetString("coins"), "12");
  EXPECT_EQ(SavedState::GetString("it's'); DROP TABLE prefs; --"), "x'y");
  EXPECT_EQ(SavedState::All().size(), 4u);
  // Everything above is on disk, not only in memory.
  SavedState::Close();
  ASSERT_TRUE(SavedState::Open(path_));
  EXPECT_EQ(SavedState::GetInt(""), 8);
  EXPECT_EQ(SavedState::GetString("it's'); DROP TABLE prefs; --"), "x'y");
  EXPECT_EQ(SavedState::GetString("flag", "absent"), "");
  EXPECT_EQ(SavedState::All().size(), 4u);
}

void WriteSome(const std::string& path) {
  if (!SavedState::Open(path)) _exit(3);
  SavedState::SetInt("levelUnlocked", 4);
  SavedState::SetString("vehiclePurchased", "1001000000");
  SavedState::SetInt("gone", 1);
  SavedState::SetString("gone", "now a string");
}

TEST_F(SavedStateTest, ValuesSurviveARestart) {
  InChild(WriteSome, path_);
  ASSERT_TRUE(SavedState::Open(path_));
  EXPECT_EQ(SavedState::GetInt("levelUnlocked"), 4);
  EXPECT_EQ(SavedState::GetString("vehiclePurchased"), "1001000000");
  EXPECT_EQ(SavedState::GetString("gone"), "now a string");
  EXPECT_EQ(SavedState::GetInt("gone", -1), -1);
}

TEST_F(SavedStateTest, EveryReturnedWriteSurvivesKillNine) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    if (!SavedState::Open(path_)) _exit(3);
    for (int k = 1;; ++k) {
      SavedState::SetInt("counter", k);
      SavedState::SetString("text", std::to_string(k));
      // Acknowledge only after both calls returned.
      if (write(fds[1], &k, sizeof k) != sizeof k) _exit(4);
    }
  }
  close(fds[1]);
  int acked = 0, k = 0;
  while (acked < 40 && read(fds[0], &k, sizeof k) == sizeof k) acked = k;
  kill(pid, SIGKILL);
  while (read(fds[0], &k, sizeof k) == sizeof k) acked = k;
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(acked, 40);

  ASSERT_TRUE(SavedState::Open(path_));
  int counter = SavedState::GetInt("counter");
  // Every acknowledged write is there; at most the one in flight went further.
  EXPECT_GE(counter, acked);
  EXPECT_LE(counter, acked + 1);
  int text = std::stoi(SavedState::GetString("text", "0"));
  EXPECT_GE(text, acked);
  EXPECT_LE(text, counter);
}

struct BadFile {
  const char* name;
  void (*make)(const std::string& path);
};

void Garbage(const std::string& path) {
  std::ofstream(path, std::ios::binary) << "this is not a database, just some text that is long enough";
}
void DamagedHeader(const std::string& path) {
  {
    SavedState::Open(path);
    SavedState::SetInt("coins", 5);
    SavedState::Close();
  }
  fs::remove(path + "-wal");
  fs::remove(path + "-shm");
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(0);
  f << "SQLite format 2";  // wrong magic
}
void ForeignSchema(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE prefs (id INTEGER, name TEXT, data BLOB)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

TEST_F(SavedStateTest, BadFilesAreMovedAsideReportedAndReplaced) {
  const BadFile kinds[] = {{"garbage", Garbage}, {"damaged header", DamagedHeader}, {"foreign schema", ForeignSchema}};
  for (const BadFile& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::string path = dir_ + "/" + kind.name + "/saved_state.db";
    fs::create_directories(fs::path(path).parent_path());
    kind.make(path);
    SavedState::Close();
    std::string before = ReadFile(path);
    size_t logStart = LogSink::Count();

    ASSERT_TRUE(SavedState::Open(path));
    EXPECT_TRUE(SavedState::All().empty());
    SavedState::SetInt("coins", 9);
    EXPECT_EQ(SavedState::GetInt("coins"), 9);

    std::string aside = path + ".corrupt-1";
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(ReadFile(aside), before);  // kept byte for byte
    bool reported = false;
    for (const LogLine& l : LogSink::Since(logStart))
      reported |= l.level == LogLevel::Error && l.text.find("is not a valid store") != std::string::npos &&
                  l.text.find(aside) != std::string::npos;
    EXPECT_TRUE(reported);

    // A second bad file does not replace the first one moved aside.
    SavedState::Close();
    Garbage(path);
    ASSERT_TRUE(SavedState::Open(path));
    EXPECT_TRUE(fs::exists(path + ".corrupt-2"));
    EXPECT_EQ(ReadFile(aside), before);
  }
}

TEST_F(SavedStateTest, WithoutAFileValuesStayInMemory) {
  SavedState::Close();
  SavedState::SetInt("coins", 3);
  EXPECT_EQ(SavedState::GetInt("coins"), 3);
  EXPECT_FALSE(SavedState::isOpen());
  SavedState::Close();
  EXPECT_FALSE(SavedState::HasKey("coins"));
  // A data directory that is a file cannot hold the store.
  Garbage(dir_ + "/blocker");
  EXPECT_FALSE(SavedState::Open(dir_ + "/blocker/saved_state.db"));
  SavedState::SetInt("coins", 4);
  EXPECT_EQ(SavedState::GetInt("coins"), 4);
}

}  // namespace

namespace {

std::string Big(size_t n) { return std::string(n, 'x'); }

// A full disk: the write fails where it is made, the run goes on with the value in memory,
// and the value lands once the disk has room again.
TEST_F(SavedStateTest, AWriteTheDiskRefusesFailsAndIsRetried) {
  ASSERT_TRUE(SavedState::Open(path_));
  ASSERT_TRUE(SavedState::SetInt("totalCoins", 777));
  EXPECT_FALSE(SavedState::savesFailing());
  SavedState::LimitFileSizeForTesting(1);  // no room to grow
  size_t logStart = LogSink::Count();
  EXPECT_FALSE(SavedState::SetString("notes", Big(200000)));
  EXPECT_FALSE(SavedState::SetInt("totalCoins", 4242));
  EXPECT_TRUE(SavedState::savesFailing());
  EXPECT_NE(SavedState::saveProblem().find("the disk is full"), std::string::npos) << SavedState::saveProblem();
  EXPECT_EQ(SavedState::pendingCount(), 2u);
  EXPECT_EQ(SavedState::GetInt("totalCoins"), 4242);  // the run plays on from memory
  int errors = 0;
  for (const LogLine& l : LogSink::Since(logStart)) errors += l.level == LogLevel::Error;
  EXPECT_EQ(errors, 1) << "said once, not once per write";
  EXPECT_FALSE(SavedState::Retry());

  SavedState::LimitFileSizeForTesting(0);
  EXPECT_TRUE(SavedState::Retry());
  EXPECT_FALSE(SavedState::savesFailing());
  EXPECT_EQ(SavedState::pendingCount(), 0u);
  SavedState::Close();
  ASSERT_TRUE(SavedState::Open(path_));
  EXPECT_EQ(SavedState::GetInt("totalCoins"), 4242);
  EXPECT_EQ(SavedState::GetString("notes").size(), 200000u);
}

// The writes of one transaction reach the file together or not at all, and one transaction
// is one commit.
TEST_F(SavedStateTest, ATransactionLandsWholeOrNotAtAll) {
  ASSERT_TRUE(SavedState::Open(path_));
  SavedState::SetInt("latestBikeUnlocked", 0);
  SavedState::SetString("vehiclePurchased", "1000000000");
  SavedState::SetInt("totalCoins", 5000);
  const uint64_t before = SavedState::commitCount();
  {
    SavedState::Transaction purchase;
    EXPECT_TRUE(SavedState::SetInt("latestBikeUnlocked", 3));
    EXPECT_EQ(SavedState::GetInt("latestBikeUnlocked"), 3);  // reads see it at once
    SavedState::SetString("vehiclePurchased", "1001000000");
    SavedState::SetInt("totalCoins", 2000);
    EXPECT_TRUE(purchase.Commit());
  }
  EXPECT_EQ(SavedState::commitCount(), before + 1);

  // A transaction the disk refuses leaves none of its writes in the file.
  SavedState::LimitFileSizeForTesting(1);
  {
    SavedState::Transaction purchase;
    SavedState::SetInt("latestBikeUnlocked", 5);
    SavedState::SetString("vehiclePurchased", "1001010000" + Big(100000));
    SavedState::SetInt("totalCoins", 0);
    EXPECT_FALSE(purchase.Commit());
  }
  SavedState::Close();  // closing with the disk still full: the pending purchase is lost whole
  ASSERT_TRUE(SavedState::Open(path_));
  EXPECT_EQ(SavedState::GetInt("latestBikeUnlocked"), 3);
  EXPECT_EQ(SavedState::GetString("vehiclePurchased"), "1001000000");
  EXPECT_EQ(SavedState::GetInt("totalCoins"), 2000);
}

void ExpectOpenRefused(const std::string& path) {
  if (SavedState::Open(path)) _exit(10);
  if (!SavedState::lockedByAnother()) _exit(11);
  if (SavedState::openError().find("another copy of the game (process ") == std::string::npos) _exit(12);
  if (SavedState::SetInt("stolen", 1)) _exit(13);  // nothing of this copy reaches the file
}
void ExpectOpenWorks(const std::string& path) {
  if (!SavedState::Open(path)) _exit(20);
  if (SavedState::GetInt("coins") != 5) _exit(21);
  SavedState::Close();
}

TEST_F(SavedStateTest, ASecondGameOnTheSameFolderIsRefused) {
  ASSERT_TRUE(SavedState::Open(path_));
  SavedState::SetInt("coins", 5);
  InChild(ExpectOpenRefused, path_);
  EXPECT_FALSE(SavedState::HasKey("stolen"));
  SavedState::Close();
  InChild(ExpectOpenWorks, path_);  // a closed game frees the folder
  // So does a killed one: the lock belongs to the process.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (!SavedState::Open(path_)) _exit(3);
    for (;;) pause();
  }
  usleep(200000);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  ASSERT_TRUE(SavedState::Open(path_));
}

void WriteAndCrash(const std::string& path) {
  if (!SavedState::Open(path)) _exit(3);
  SavedState::SetInt("coins", 42);
  SavedState::SetString("vehiclePurchased", "1100000000");
  _exit(0);  // killed: no close, the values sit in the log
}

TEST_F(SavedStateTest, CloseLeavesTheMainFileCompleteAndADamagedPairIsKeptAside) {
  ASSERT_TRUE(SavedState::Open(path_));
  SavedState::SetInt("coins", 42);
  SavedState::SetString("vehiclePurchased", "1100000000");
  SavedState::Close();
  EXPECT_FALSE(fs::exists(path_ + "-wal")) << "the log is folded into the main file at close";
  // A backup of the main file alone holds everything.
  const std::string backup = dir_ + "/backup/saved_state.db";
  fs::create_directories(fs::path(backup).parent_path());
  fs::copy_file(path_, backup);
  ASSERT_TRUE(SavedState::Open(backup));
  EXPECT_EQ(SavedState::GetInt("coins"), 42);
  EXPECT_EQ(SavedState::GetString("vehiclePurchased"), "1100000000");
  SavedState::Close();

  // A crash leaves the values in the log; a main file lost beside it is a damaged store.
  fs::remove(path_);
  InChild(WriteAndCrash, path_);
  ASSERT_GT(fs::file_size(path_ + "-wal"), 0u);
  const std::string log = ReadFile(path_ + "-wal");
  for (bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "main file gone" : "main file emptied");
    if (remove)
      fs::remove(path_);
    else
      std::ofstream(path_, std::ios::trunc);
    size_t logStart = LogSink::Count();
    ASSERT_TRUE(SavedState::Open(path_));
    EXPECT_EQ(SavedState::size(), 0u);
    const std::string aside = path_ + (remove ? ".corrupt-2" : ".corrupt-1");
    EXPECT_EQ(ReadFile(aside + "-wal"), log) << "the log is kept, byte for byte";
    bool reported = false;
    for (const LogLine& l : LogSink::Since(logStart))
      reported |= l.level == LogLevel::Error && l.text.find("is not a valid store") != std::string::npos;
    EXPECT_TRUE(reported);
    SavedState::Close();
    // The next round starts from the same crashed pair.
    fs::remove(path_);
    std::ofstream(path_ + "-wal", std::ios::binary) << log;
  }
}

TEST_F(SavedStateTest, ALogWithADamagedHeaderIsKeptAsideNotDropped) {
  InChild(WriteAndCrash, path_);
  ASSERT_GT(fs::file_size(path_ + "-wal"), 32u);
  {
    std::fstream f(path_ + "-wal", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(0);
    f << "JUNK";
  }
  const std::string log = ReadFile(path_ + "-wal");
  size_t logStart = LogSink::Count();
  ASSERT_TRUE(SavedState::Open(path_));
  EXPECT_EQ(ReadFile(path_ + ".corrupt-1-wal"), log);
  bool reported = false;
  for (const LogLine& l : LogSink::Since(logStart))
    reported |= l.level == LogLevel::Error && l.text.find("its log file is damaged") != std::string::npos;
  EXPECT_TRUE(reported);
  // A sound log after a crash is no damage: its values come back.
  SavedState::Close();
  fs::remove(path_);
  InChild(WriteAndCrash, path_);
  ASSERT_TRUE(SavedState::Open(path_));
  EXPECT_EQ(SavedState::GetInt("coins"), 42);
  EXPECT_FALSE(fs::exists(path_ + ".corrupt-2"));
}

TEST_F(SavedStateTest, ReadsOfOneKeyAndTheBackgroundSync) {
  ASSERT_TRUE(SavedState::Open(path_));
  SavedState::SetString("big", Big(1 << 20));
  SavedState::SetInt("coins", 3);
  auto e = SavedState::Get("coins");
  ASSERT_TRUE(e.has_value());
  EXPECT_TRUE(e->isInt);
  EXPECT_EQ(e->intValue, 3);
  EXPECT_FALSE(SavedState::Get("absent").has_value());
  EXPECT_TRUE(SavedState::SyncNow());
}

}  // namespace

namespace {

// A folder the game cannot write at start (here: its lock cannot be made): the progress on the
// disk is still read and shown, what the run changes waits in memory, and the store opens
// and saves it once the folder can be written again, keeping the values it did not change.
TEST_F(SavedStateTest, AStoreThatCannotBeWrittenAtStartIsReadAndOpenedLater) {
  ASSERT_TRUE(SavedState::Open(path_));
  SavedState::SetInt("totalCoins", 900);
  SavedState::SetString("vehiclePurchased", "1100000000");
  SavedState::Close();
  fs::remove(path_ + ".lock");  // stays beside the store; the kernel lock went with Close
  fs::create_directory(path_ + ".lock");  // now the lock file cannot be created
  EXPECT_FALSE(SavedState::Open(path_));
  EXPECT_FALSE(SavedState::lockedByAnother());
  EXPECT_TRUE(SavedState::willRetry());
  EXPECT_EQ(SavedState::GetInt("totalCoins"), 900) << "the player still sees the saved progress";
  EXPECT_NE(SavedState::saveProblem().find("cannot be written"), std::string::npos) << SavedState::saveProblem();
  EXPECT_FALSE(SavedState::SetInt("totalCoins", 1500));
  EXPECT_FALSE(SavedState::Retry());

  fs::remove(path_ + ".lock");
  EXPECT_TRUE(SavedState::Retry());
  EXPECT_TRUE(SavedState::isOpen());
  EXPECT_FALSE(SavedState::savesFailing());
  EXPECT_EQ(SavedState::GetInt("totalCoins"), 1500);
  SavedState::Close();
  ASSERT_TRUE(SavedState::Open(path_));
  EXPECT_EQ(SavedState::GetInt("totalCoins"), 1500);
  EXPECT_EQ(SavedState::GetString("vehiclePurchased"), "1100000000");
}

}  // namespace
