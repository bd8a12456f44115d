// Sign-in, an achievement and a score through the built game and its driver, then a second
// run of the game on the same files: it signs in without asking and finds the records.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/scenario_test.h"

namespace kestrel::testing {
namespace {

namespace fs = std::filesystem;
using Game = DriverProcess;

// Runs the built game as a separate process and steers it with JSON commands: set or call
// something, let frames pass, then read events and state. A second process is then started on the
// same folder, so what it knows of the first run has come through the files there. Events are read
// through a cursor that belongs to one process and starts again at 0 for the next. One further
// test starts the program through the shell to see how it refuses bad settings.
class PlayServicesScenario : public ScenarioTest {
 protected:
  // The reply is not handed back, so the effect of a call has to be read from events or state
  // after some frames.
  static void Call(Game& g, const char* method, Json args = Json::array()) {
    Ok(g, {{"cmd", "call"},
           {"path", "/PlayServicesController"},
           {"component", "PlayServicesController"},
           {"method", method},
           {"args", std::move(args)}});
  }
  // The game_service events from `since`, and where to ask from next.
  static std::vector<Json> Events(Game& g, int64_t& since) {
    Json a = Ok(g, {{"cmd", "services"}, {"since", since}});
    // The cursor moves past events of other kinds as well, though they are filtered out below, so
    // nothing is read twice.
    since = a["next"].get<int64_t>();
    std::vector<Json> out;
    for (const Json& e : a["events"])
      if (e["kind"] == "game_service") out.push_back(e);
    return out;
  }
};

TEST_F(PlayServicesScenario, SignInEarnAndFindItAllOnTheNextRun) {
  // Declared outside the block, as the second run is checked against the id earned in the first.
  std::string achievement;
  {
    Game g(binary_, dir_);
    ASSERT_TRUE(g.started());
    Ok(g, {{"cmd", "game_service"}, {"set", {{"signIn", "accept"}, {"player", "Ann"}}}});
    Ok(g, {{"cmd", "frames"}, {"n", 2}});
    int64_t since = 0;
    // Read just to move the cursor: whatever happened during start-up is not counted below.
    Events(g, since);
    Call(g, "CheckAutoSignIn");
    Ok(g, {{"cmd", "frames"}, {"n", 3}});
    auto ev = Events(g, since);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0]["call"], "sign_in");
    // This run starts without a saved sign-in, so the player is asked.
    EXPECT_EQ(ev[0]["silent"], false);
    EXPECT_EQ(ev[0]["result"], true);
    // The flag is stored as the text "true", not as a JSON boolean.
    EXPECT_EQ(Ok(g, {{"cmd", "prefs_get"}, {"key", "IsGoogleAuthenticate"}})["value"], "true");

    // The ids and the levels are matched by position: completing the level at index 1 unlocks the
    // id at index 1. Both are read from the running game, so the test fixes neither.
    Json ids = Ok(g, {{"cmd", "get"},
                      {"path", "/PlayServicesController"},
                      {"component", "PlayServicesController"},
                      {"field", "AchievementIds"}})["value"];
    Json levels = Ok(g, {{"cmd", "get"},
                         {"path", "/PlayServicesController"},
                         {"component", "PlayServicesController"},
                         {"field", "UnlockAchievementsInLvls"}})["value"];
    ASSERT_EQ(levels.size(), 10u);
    achievement = ids[1].get<std::string>();
    Call(g, "Check_UnlockAchievement", {levels[1]});
    Call(g, "SubmitScoreToLB", {700});
    Ok(g, {{"cmd", "frames"}, {"n", 2}});
    // The cursor already stands behind the sign-in, so just the achievement and the score are
    // left, in the order they were called.
    ev = Events(g, since);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0]["call"], "report_progress");
    EXPECT_EQ(ev[0]["id"], achievement);
    EXPECT_EQ(ev[0]["result"], true);
    EXPECT_EQ(ev[1]["call"], "report_score");
    EXPECT_EQ(ev[1]["score"], 700);
    EXPECT_EQ(ev[1]["result"], true);
    Ok(g, {{"cmd", "quit"}});
    // Waiting for the exit makes sure the first process is done with the files before the second
    // opens them.
    EXPECT_EQ(g.Wait(), 0);
  }
  Game g(binary_, dir_);
  ASSERT_TRUE(g.started());
  // A later start goes straight to the menu, whose first showing signs in, once per run.
  Ok(g, {{"cmd", "frames"}, {"n", 5}});
  int64_t since = 0;
  // If the menu has already made the check, this call adds nothing. The cursor is still at 0, so
  // the one sign-in is found whichever of the two caused it.
  Call(g, "CheckAutoSignIn");
  Ok(g, {{"cmd", "frames"}, {"n", 3}});
  auto ev = Events(g, since);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0]["call"], "sign_in");
  EXPECT_EQ(ev[0]["silent"], true) << "a later start signs in without asking";
  EXPECT_EQ(ev[0]["result"], true);
  Json state = Ok(g, {{"cmd", "game_service"}});
  EXPECT_EQ(state["player"], "Ann");
  EXPECT_TRUE(state["records"]["achievements"].contains(achievement));
  ASSERT_EQ(state["records"]["scores"].size(), 1u);
  // Scores are keyed by board, and taking the first entry spares the test from knowing the board's
  // id.
  EXPECT_EQ(state["records"]["scores"].begin().value(), 700);
  // The screens open on what was earned.
  Call(g, "ShowAchievements");
  Ok(g, {{"cmd", "frames"}, {"n", 1}});
  EXPECT_EQ(Ok(g, {{"cmd", "game_service"}})["overlay"], "achievements");
  Ok(g, {{"cmd", "click"}, {"path", "/GameServiceAchievements/Panel/DoneBtn"}});
  Ok(g, {{"cmd", "frames"}, {"n", 2}});
  // With no screen open the driver reports null, where the service itself gives an empty name.
  EXPECT_EQ(Ok(g, {{"cmd", "game_service"}})["overlay"], nullptr);
}

// The whole path as a player meets it: the first menu of a fresh install asks to sign in, a
// level listed for an achievement unlocks it and its reward reaches the leaderboard, and the
// next start signs in without asking.
TEST_F(PlayServicesScenario, FreshInstallFirstMenuAsksThenALevelEarnsAndTheNextStartIsSilent) {
  const std::string levels = (fs::path(KESTREL_SOURCE_ASSETS).parent_path() / "tests" / "fixtures" / "levels").string();
  // Set before the game starts, since a process gets its environment at launch. The second run
  // below inherits it as well.
  setenv("KESTREL_LEVELS", levels.c_str(), 1);  // the game started next inherits it
  auto toMenu = [](Game& g) {
    // At most 40 rounds of half a second, so 20 seconds of game time before giving up. The menu is
    // looked for first, so no time passes if it is already there.
    for (int i = 0; i < 40; ++i) {
      Json a = Ok(g, {{"cmd", "find"}, {"component", "PageHandler"}});
      if (!a["paths"].empty()) return true;
      // The very first start offers the welcome gift before the menu.
      if (!Ok(g, {{"cmd", "find"}, {"component", "WelcomeGiftPage"}})["paths"].empty())
        g.Send({{"cmd", "click"}, {"path", "/ServiceCanvas/WelcomeGiftPage/PopUp/ClaimBtn"}});
      Ok(g, {{"cmd", "advance"}, {"seconds", 0.5}});
    }
    return false;
  };
  std::string firstAchievement;
  {
    // The settings come on the command line because the first menu signs in by itself, before a
    // command could set them reliably.
    Game g(binary_, dir_, "7", {"--game-service", R"({"signIn":"accept","player":"Ann"})"});
    ASSERT_TRUE(g.started());
    ASSERT_TRUE(toMenu(g));
    Ok(g, {{"cmd", "frames"}, {"n", 3}});
    // Starting from 0 covers the whole run, so a single event also shows that nothing asked before
    // the menu.
    int64_t since = 0;
    auto ev = Events(g, since);
    ASSERT_EQ(ev.size(), 1u) << "the first menu asks once";
    EXPECT_EQ(ev[0]["call"], "sign_in");
    EXPECT_EQ(ev[0]["silent"], false);
    EXPECT_EQ(ev[0]["result"], true);
    EXPECT_EQ(Ok(g, {{"cmd", "prefs_get"}, {"key", "IsGoogleAuthenticate"}})["value"], "true");
    firstAchievement = Ok(g, {{"cmd", "get"},
                              {"path", "/PlayServicesController"},
                              {"component", "PlayServicesController"},
                              {"field", "AchievementIds"}})["value"][0];

    // Level 1, the first of the achievement levels, chosen in the menu and completed.
    Ok(g, {{"cmd", "call"}, {"path", "/PageHandler"}, {"component", "PageHandler"}, {"method", "Open_LevelSelection"}, {"args", Json::array()}});
    Ok(g, {{"cmd", "frames"}, {"n", 2}});
    Ok(g, {{"cmd", "call"}, {"path", "/Canvas/LevelSelectionPage"}, {"component", "LevelSelection"}, {"method", "SelectLevel"}, {"args", {1}}});
    Ok(g, {{"cmd", "advance"}, {"seconds", 4}});
    // The commands that follow address this object, so the test stops here if the level did not
    // load.
    ASSERT_FALSE(Ok(g, {{"cmd", "find"}, {"component", "GameManager"}})["paths"].empty());
    const char* gm = "/GameManager";
    // The level is not played: the game is marked as started and the targets left are set to 0,
    // and then the completion page is called, which sends the reports.
    Ok(g, {{"cmd", "set"}, {"path", gm}, {"component", "GameManager"}, {"field", "startGame"}, {"value", true}});
    Ok(g, {{"cmd", "set"}, {"path", "/Levels/Level_1"}, {"component", "LevelData"}, {"field", "noOfTargets"}, {"value", 0}});
    Ok(g, {{"cmd", "call"}, {"path", gm}, {"component", "GameManager"}, {"method", "ShowLevelCompletePage"}, {"args", Json::array()}});
    Ok(g, {{"cmd", "frames"}, {"n", 3}});
    ev = Events(g, since);
    std::vector<Json> reports;
    // Other service events may lie in between, so just the two kinds of report are counted.
    for (const Json& e : ev)
      if (e["call"] == "report_progress" || e["call"] == "report_score") reports.push_back(e);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0]["id"], firstAchievement);
    EXPECT_EQ(reports[0]["result"], true);
    EXPECT_EQ(reports[1]["score"], 500) << "the level's own reward";
    EXPECT_EQ(reports[1]["result"], true);
  }
  // No service settings are passed this time: the silent sign-in rests on the player remembered in
  // the files.
  Game g(binary_, dir_, "7");
  ASSERT_TRUE(g.started());
  ASSERT_TRUE(toMenu(g));
  Ok(g, {{"cmd", "frames"}, {"n", 3}});
  int64_t since = 0;
  auto ev = Events(g, since);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0]["silent"], true) << "a later start signs in without asking";
  EXPECT_EQ(ev[0]["result"], true);
  Json state = Ok(g, {{"cmd", "game_service"}});
  EXPECT_TRUE(state["records"]["achievements"].contains(firstAchievement));
  // The variable belongs to the test process and would otherwise reach games started by later
  // tests.
  unsetenv("KESTREL_LEVELS");
}

TEST_F(PlayServicesScenario, BadGameServiceSettingsStopTheStartWithAClearError) {
  // The single quotes carry the JSON through the shell with its double quotes intact, and the
  // error output goes to a file to be read afterwards.
  std::string cmd = binary_ + " --headless --game-service '{\"signIn\":\"sometimes\"}' 2>" + dir_ + "/err.txt";
  int status = std::system(cmd.c_str());
  // std::system returns a wait status, from which the exit code has to be extracted.
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream f(dir_ + "/err.txt");
  std::string err((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(err.find("--game-service: \"signIn\" must be"), std::string::npos) << err;
}

}  // namespace
}  // namespace kestrel::testing
