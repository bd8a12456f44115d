// A game whose shipped content is broken says which file and why, and ends with status 3
// instead of aborting; sound content starts as usual.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/game_run.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// Runs the real game binary as a separate process, since an exit status and the error output can't
// be seen from inside. All copies and saved data live under one scratch directory that is removed
// after each test.
class BrokenContent : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("KESTREL_BINARY");
    const char* assets = std::getenv("KESTREL_ASSETS");
    // Both paths come from the environment. A failed ASSERT in SetUp keeps the test body from
    // running with empty paths.
    ASSERT_TRUE(bin && assets) << "run through ctest";
    binary_ = bin;
    sourceAssets_ = assets;
    // The process id keeps test processes running at the same time apart. Leftovers of an earlier
    // process with the same id are cleared first.
    dir_ = (fs::temp_directory_path() / ("kestrel_broken_" + std::to_string(::getpid()))).string();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A copy of the shipped assets with one file replaced.
  std::string AssetsWith(const std::string& name, const std::string& relative, const std::string& text) {
    // Each call in a test needs a name of its own, because fs::copy without an overwrite option
    // fails on files that already exist.
    const fs::path copy = fs::path(dir_) / name;
    fs::copy(sourceAssets_, copy, fs::copy_options::recursive);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the game is started on the copy.
    std::ofstream(copy / relative, std::ios::trunc) << text;
    return copy.string();
  }
  // The environment entry points the game at the chosen assets.
  testing::GameRun Run(const std::string& assets, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--headless", "--data-dir", dir_ + "/data", "--seed", "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    return testing::RunGameBinary(binary_, dir_, args, {{"KESTREL_ASSETS", assets}});
  }

  std::string binary_, sourceAssets_, dir_;
};

TEST_F(BrokenContent, EachBrokenFileStopsTheGameWithItsName) {
  const std::string shop = R"({"items":[{"name":"A","price":-5}]})";
  const struct {
    const char* name;
    const char* file;
    std::string text;
  } cases[] = {
      {"garbage-guns", "guns.json", "garbage"},
      {"negative-price", "bikes.json", shop},
      {"huge-number", "levels/level_02.json", R"({"level": 2, "reward": 1e400})"},
      {"bike-handling", "bikes.json",
       R"({"items":[{"name":"A","price":0,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r","handling":{"springs":1e300}}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::GameRun r = Run(AssetsWith(c.name, c.file, c.text), {"--frames", "2"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("the game's content is broken"), std::string::npos) << r.err;
    // A general complaint isn't enough; the broken file's relative path must appear too.
    EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("headless run"), std::string::npos);
  }
}

TEST_F(BrokenContent, SoundContentRunsAndHeadlessFramesCount) {
  const testing::GameRun r = Run(sourceAssets_, {"--frames", "7"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(": 7 frames at 1/60 s"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace kestrel
