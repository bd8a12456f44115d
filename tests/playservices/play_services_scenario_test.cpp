// Sign-in, an achievement and a score through the built game and its driver, then a second
// run of the game on the same files: it signs in without asking and finds the records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/driver_process.h"

namespace kestrel::testing {
namespace {

namespace fs = std::filesystem;
using Game = DriverProcess;

class PlayServicesScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* b = std::getenv("KESTREL_BINARY");
    if (!b || !fs::exists(b)) GTEST_SKIP() << "KESTREL_BINARY not set";
    binary_ = b;
    char tmpl[] = "/tmp/kestrel-play-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  static Json Ok(Game& g, const Json& request) {
    Json answer = g.Send(request);
    EXPECT_EQ(answer["ok"], true) << request.dump() << " -> " << answer.dump();
    return answer;
  }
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
    since = a["next"].get<int64_t>();
    std::vector<Json> out;
    for (const Json& e : a["events"])
      if (e["kind"] == "game_service") out.push_back(e);
    return out;
  }
  std::string binary_, dir_;
};

TEST_F(PlayServicesScenario, SignInEarnAndFindItAllOnTheNextRun) {
  std::string achievement;
  {
    Game g(binary_, dir_);
    ASSERT_TRUE(g.started());
    Ok(g, {{"cmd", "game_service"}, {"set", {{"signIn", "accept"}, {"player", "Ann"}}}});
    Ok(g, {{"cmd", "frames"}, {"n", 2}});
    int64_t since = 0;
    Events(g, since);
    Call(g, "CheckAutoSignIn");
    Ok(g, {{"cmd", "frames"}, {"n", 3}});
    auto ev = Events(g, since);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0]["call"], "sign_in");
    EXPECT_EQ(ev[0]["silent"], false);
    EXPECT_EQ(ev[0]["result"], true);
    EXPECT_EQ(Ok(g, {{"cmd", "prefs_get"}, {"key", "IsGoogleAuthenticate"}})["value"], "true");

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
    ev = Events(g, since);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0]["call"], "report_progress");
    EXPECT_EQ(ev[0]["id"], achievement);
    EXPECT_EQ(ev[0]["result"], true);
    EXPECT_EQ(ev[1]["call"], "report_score");
    EXPECT_EQ(ev[1]["score"], 700);
    EXPECT_EQ(ev[1]["result"], true);
    Ok(g, {{"cmd", "quit"}});
    EXPECT_EQ(g.Wait(), 0);
  }
  Game g(binary_, dir_);
  ASSERT_TRUE(g.started());
  // A later start goes straight to the menu, whose first showing signs in, once per run.
  Ok(g, {{"cmd", "frames"}, {"n", 5}});
  int64_t since = 0;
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
  EXPECT_EQ(state["records"]["scores"].begin().value(), 700);
  // The screens open on what was earned.
  Call(g, "ShowAchievements");
  Ok(g, {{"cmd", "frames"}, {"n", 1}});
  EXPECT_EQ(Ok(g, {{"cmd", "game_service"}})["overlay"], "achievements");
  Ok(g, {{"cmd", "click"}, {"path", "/GameServiceAchievements/Panel/DoneBtn"}});
  Ok(g, {{"cmd", "frames"}, {"n", 2}});
  EXPECT_EQ(Ok(g, {{"cmd", "game_service"}})["overlay"], nullptr);
}

TEST_F(PlayServicesScenario, BadGameServiceSettingsStopTheStartWithAClearError) {
  std::string cmd = binary_ + " --headless --game-service '{\"signIn\":\"sometimes\"}' 2>" + dir_ + "/err.txt";
  int status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream f(dir_ + "/err.txt");
  std::string err((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(err.find("--game-service: \"signIn\" must be"), std::string::npos) << err;
}

}  // namespace
}  // namespace kestrel::testing
