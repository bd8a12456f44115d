// Drives the built game binary through its stdin/stdout, as scenario tests and tools do.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/game_run.h"
#include "support/scenario_test.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

using Game = kestrel::testing::DriverProcess;
using kestrel::testing::GameRun;
using kestrel::testing::RunGameBinary;

class RoundTrip : public kestrel::testing::ScenarioTest {};

TEST_F(RoundTrip, CommandsErrorsQuitAndSavedValuesAcrossRuns) {
  {
    Game g(binary_, dir_);
    ASSERT_TRUE(g.started());
    Json tree = g.Send({{"cmd", "tree"}});
    ASSERT_EQ(tree["ok"], true) << tree.dump();
    ASSERT_FALSE(tree["objects"].empty());
    EXPECT_EQ(tree["objects"][0]["path"], "/Startup");

    // The start-up scene hands over to the menu at the end of its first frame.
    Json loaded = g.Send({{"cmd", "load"}, {"scene", "MainMenu"}});
    EXPECT_EQ(loaded["scene"], "MainMenu");
    Json adv = g.Send({{"cmd", "advance"}, {"seconds", 2}});
    EXPECT_EQ(adv["frames"], 120);
    Json found = g.Send({{"cmd", "find"}, {"component", "PageHandler"}});
    ASSERT_EQ(found["ok"], true) << found.dump();
    EXPECT_EQ(found["paths"].size(), 1u) << found.dump();

    // Errors answer on their own line and the game goes on.
    Json bad = Json::parse(g.SendRaw("{\"cmd\":"));
    EXPECT_EQ(bad["ok"], false);
    EXPECT_NE(bad["error"].get<std::string>().find("bad JSON"), std::string::npos);
    Json unknown = g.Send({{"cmd", "get"}, {"find", "PageHandler"}, {"component", "Engine"}, {"field", "rpm"}});
    EXPECT_EQ(unknown["ok"], false);
    EXPECT_EQ(unknown["error"], "get: unknown component \"Engine\"");
    EXPECT_EQ(g.Send({{"cmd", "time"}})["frameCount"], 122);

    EXPECT_EQ(g.Send({{"cmd", "prefs_set"}, {"key", "totalCoins"}, {"value", 1234}})["ok"], true);
    EXPECT_EQ(g.Send({{"cmd", "prefs_set"}, {"key", "IsRated"}, {"value", "true"}})["ok"], true);
    Json log = g.Send({{"cmd", "log"}, {"since", 0}});
    bool sawDefaults = false;  // the menu's first-run values, logged as they are written
    for (const auto& l : log["lines"]) sawDefaults |= l["text"].get<std::string>().rfind("totalLevelsStartSet::", 0) == 0;
    EXPECT_TRUE(sawDefaults);
    EXPECT_EQ(g.Send({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(g.ReadLine(), "");  // nothing after the quit answer
    EXPECT_EQ(g.Wait(), 0);
  }
  {
    Game g(binary_, dir_);
    ASSERT_TRUE(g.started());
    Json prefs = g.Send({{"cmd", "prefs"}})["prefs"];
    EXPECT_EQ(prefs["totalCoins"], Json({{"type", "int"}, {"value", 1234}}));
    EXPECT_EQ(g.Send({{"cmd", "prefs_get"}, {"key", "IsRated"}})["value"], "true");
    EXPECT_EQ(g.Send({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(g.Wait(), 0);
  }
}

}  // namespace

namespace {


TEST_F(RoundTrip, CommandLine) {
  std::string data = dir_ + "/data";
  GameRun help = RunGameBinary(binary_, dir_, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--data-dir DIR"), std::string::npos);

  struct Bad {
    std::vector<std::string> args;
  } bad[] = {{{"--bogus"}}, {{"--seed", "-3"}}, {{"--seconds"}}, {{"--seconds", "x"}},
             {{"--headless", "--data-dir", data, "--scene", "Moon"}},
             {{"--headless", "--data-dir", data, "--scene", "9"}}};
  for (const Bad& b : bad) {
    GameRun r = RunGameBinary(binary_, dir_, b.args);
    EXPECT_EQ(r.status, 2) << b.args[0];
    EXPECT_EQ(r.out.find("headless run"), std::string::npos);
  }

  // The very first start waits on the welcome gift in the start-up scene; the next goes to
  // the menu (no configuration host: no menu advert to wait for).
  const std::vector<std::string> args{"--headless", "--seed=3", "--data-dir", data, "--scene", "0", "--seconds", "1.5"};
  GameRun first = RunGameBinary(binary_, dir_, args);
  EXPECT_EQ(first.status, 0);
  EXPECT_NE(first.out.find("Kestrel headless run of scene \"Startup\": 90 frames at 1/60 s, 1.500 s of game time"),
            std::string::npos)
      << first.out;
  EXPECT_NE(first.out.find("/ServiceCanvas/WelcomeGiftPage ["), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("Saved keys (3) in " + data + "/saved_state.db"), std::string::npos) << first.out;
  GameRun run = RunGameBinary(binary_, dir_, args);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Kestrel headless run of scene \"MainMenu\": 90 frames at 1/60 s, 1.500 s of game time"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("[PageHandler"), std::string::npos) << run.out;
  // The menu's social panel saves the channel it offers next.
  EXPECT_NE(run.out.find("Saved keys (8) in " + data + "/saved_state.db"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"ScocialBtnType\" = 1"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"SessionCount\" = 2"), std::string::npos) << run.out;
  EXPECT_TRUE(fs::exists(dir_ + "/state/kestrel/kestrel.log"));
}

}  // namespace

namespace {

// A second game on the same data folder is refused with a clear message, and the first one
// keeps its progress.
TEST_F(RoundTrip, ASecondGameOnTheSameDataFolderIsRefused) {
  Game first(binary_, dir_);
  ASSERT_TRUE(first.started());
  EXPECT_EQ(first.Send({{"cmd", "prefs_set"}, {"key", "totalCoins"}, {"value", 500}})["ok"], true);
  const std::string other = dir_ + "/second";
  fs::create_directories(other);
  GameRun second = RunGameBinary(binary_, other, {"--headless", "--data-dir", dir_ + "/data", "--seconds", "0.1"});
  EXPECT_EQ(second.status, 4);
  std::ifstream err(other + "/stderr.txt");
  const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("another copy of the game (process "), std::string::npos) << text;
  EXPECT_NE(text.find("its own --data-dir"), std::string::npos) << text;
  EXPECT_EQ(first.Send({{"cmd", "prefs_get"}, {"key", "totalCoins"}})["value"], 500);
  EXPECT_EQ(first.Send({{"cmd", "quit"}})["ok"], true);
  EXPECT_EQ(first.Wait(), 0);
  // Once the first has quit, the folder is free, and its file alone holds the progress.
  EXPECT_FALSE(fs::exists(dir_ + "/data/saved_state.db-wal"));
  GameRun third = RunGameBinary(binary_, other, {"--headless", "--data-dir", dir_ + "/data", "--seconds", "0.1"});
  EXPECT_EQ(third.status, 0);
  EXPECT_NE(third.out.find("\"totalCoins\" = 500"), std::string::npos) << third.out;
}

}  // namespace
