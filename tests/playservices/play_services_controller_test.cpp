// PlayServicesController over the local game service: the automatic sign-in across runs,
// achievements and scores while signed in and out, the level list, the menu's screen buttons.
#include "game_service_fixture.h"
#include "menu/page_handler.h"
#include "platform/core/scene_manager.h"
#include "platform/ui/button.h"
#include "playservices/play_services_calls.h"
#include "playservices/play_services_controller.h"
#include "scenes/menu_scene.h"
#include "scenes/play_services_setup.h"

namespace kestrel::testing {
namespace {

class PlayServicesTest : public GameServiceFixture {
 protected:
  // The start-up scene's controller, through its first frame.
  PlayServicesController& Controller() {
    if (!PlayServicesController::instance) {
      BuildPlayServices(*world);
      Step();
    }
    return *PlayServicesController::instance;
  }
  // A new run on a device with neither saved state nor service records.
  void FreshInstall(const nlohmann::json& settings) {
    service().Reset();
    world.reset();
    SavedState::Close();
    for (const std::string f : {GameServiceStore::kFileName, SavedState::kFileName})
      for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(dir + "/" + f + ext);
    world = std::make_unique<World>();
    StartService(settings);
    SavedState::Open(dir + "/" + SavedState::kFileName);
  }
  // What the first menu of a run does.
  void FirstMenu() {
    Controller().CheckAutoSignIn();
    Step(2);
  }
  const char* flag() const {
    static std::string v;
    v = SavedState::HasKey(PlayServicesController::kAuthenticatedKey)
            ? SavedState::GetString(PlayServicesController::kAuthenticatedKey)
            : "absent";
    return v.c_str();
  }
  // How each sign-in event of the run asked: "silent", "interactive".
  std::vector<std::string> Asked() {
    std::vector<std::string> out;
    for (auto& e : TakeEvents())
      if (e["call"] == "sign_in") out.push_back(e["silent"].get<bool>() ? "silent" : "interactive");
    return out;
  }
};

// The sign-in table: the saved flag at the start of a run and the player's answer to a prompt
// -> what the first menu asks, what is stored, and what the next run asks.
struct AutoSignInCase {
  const char* name;
  const char* flagBefore;  // "absent", "false" or "true"
  bool deviceKnown;        // the service remembers a player of this device
  const char* answer;      // the prompt setting
  const char* asked;       // first menu of this run
  bool signedIn;
  const char* flagAfter;
  const char* nextAsked;   // first menu of the next run (prompt declined there)
};

TEST_F(PlayServicesTest, AutomaticSignInAcrossRuns) {
  const AutoSignInCase cases[] = {
      {"fresh_install_accepts", "absent", false, "accept", "interactive", true, "true", "silent"},
      {"fresh_install_declines", "absent", false, "decline", "interactive", false, "absent", "interactive"},
      {"flag_false_accepts", "false", false, "accept", "interactive", true, "true", "silent"},
      {"flag_true_known_device", "true", true, "decline", "silent", true, "true", "silent"},
      // The service forgot the device (records lost): the silent try fails; the flag stays.
      {"flag_true_unknown_device", "true", false, "accept", "silent", false, "true", "silent"},
  };
  for (const AutoSignInCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshInstall({{"signIn", c.answer}, {"player", "Ann"}});
    if (std::string(c.flagBefore) != "absent") SavedState::SetString(PlayServicesController::kAuthenticatedKey, c.flagBefore);
    if (c.deviceKnown) service().store().SignIn("Ann", 1);
    Controller();
    TakeEvents();

    FirstMenu();
    EXPECT_EQ(Asked(), std::vector<std::string>{c.asked});
    EXPECT_EQ(Controller().IsAuthenticated(), c.signedIn);
    EXPECT_STREQ(flag(), c.flagAfter);
    EXPECT_TRUE(Controller().IsCheckedSignIn);
    // Not again in the same run, whatever came of it.
    FirstMenu();
    EXPECT_TRUE(Asked().empty());

    Restart({{"signIn", "decline"}});
    FirstMenu();
    EXPECT_EQ(Asked(), std::vector<std::string>{c.nextAsked});
  }
}

TEST_F(PlayServicesTest, FirstFrameFillsTheIdsAndLogsTheState) {
  PlayServicesController& c = Controller();
  ASSERT_EQ(reg().achievements.size(), 10u);
  for (size_t k = 0; k < 10; ++k) EXPECT_EQ(c.AchievementIds[k], reg().achievements[k].id);
  EXPECT_EQ(c.LeaderboardId, reg().leaderboardId);
  EXPECT_EQ(service().defaultLeaderboard(), reg().leaderboardId);
  EXPECT_EQ(GameServiceClient::Social(), &service());
  EXPECT_TRUE(service().debugLog());
  EXPECT_TRUE(Logged("---------- play services authenticated=False"));
  EXPECT_EQ(c.UnlockAchievementsInLvls.size(), 10u) << "the level list comes from the settings file";
}

TEST_F(PlayServicesTest, AchievementsAndScoresCountOnlyWhileSignedIn) {
  PlayServicesController& c = Controller();
  c.UnlockAchievementsInLvls = {5, 10, 15, 10, 3};
  // Signed out: dropped, and not remembered for later.
  c.Check_UnlockAchievement(10);
  c.SubmitScoreToLB(2600);
  Step(2);
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(Logged("--------------- CheckUnlockAchievement 22222222 indx=1"));

  service().Configure({{"signIn", "accept"}, {"player", "Ann"}});
  c.SignIn();
  Step(2);
  ASSERT_TRUE(c.IsAuthenticated());
  TakeEvents();
  struct Level {
    int level;
    int reported;  // achievement position, -1 for none
  };
  for (Level l : {Level{10, 1}, Level{7, -1}, Level{5, 0}, Level{3, 4}}) {
    SCOPED_TRACE(l.level);
    c.Check_UnlockAchievement(l.level);
    Step(2);
    auto ev = TakeEvents();
    if (l.reported < 0) {
      EXPECT_TRUE(ev.empty());
      continue;
    }
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0]["call"], "report_progress");
    EXPECT_EQ(ev[0]["id"], c.AchievementIds[static_cast<size_t>(l.reported)]);
    EXPECT_EQ(ev[0]["progress"], 100.0);
  }
  EXPECT_TRUE(Logged("Achievement unlocked True"));
  c.SubmitScoreToLB(2600);
  Step(2);
  auto ev = TakeEvents();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0]["score"], 2600);
  EXPECT_EQ(ev[0]["leaderboard"], c.LeaderboardId);
  EXPECT_TRUE(Logged("Score submitted to LB True"));
  EXPECT_EQ(service().store().Unlocked("Ann").size(), 3u);
  EXPECT_EQ(service().store().BestScore(c.LeaderboardId, "Ann"), 2600);

  // Records outlive the run: the next start signs in silently and finds them.
  Restart();
  Controller().CheckAutoSignIn();
  Step(2);
  EXPECT_TRUE(PlayServicesController::instance->IsAuthenticated());
  EXPECT_EQ(service().store().Unlocked(service().player()).size(), 3u);
}

TEST_F(PlayServicesTest, ScreenButtonsWhileSignedOutStartASignInInstead) {
  PlayServicesController::instance.reset();
  world->scenes().Register(kMenuSceneName, kMenuSceneIndex, BuildMenuScene);
  Controller();
  world->scenes().LoadSceneNow(kMenuSceneName);
  Step();
  struct Press {
    const char* button;
    const char* clickLog;
    const char* refusedLog;
    const char* screen;
  };
  for (Press p : {Press{"/Canvas/MenuPage/ServiceButtons/LeaderboardBtn", "--- Show Leaderboards click",
                        "Cannot show leaderboard: not authenticated", "leaderboard"},
                  Press{"/Canvas/MenuPage/ServiceButtons/AchievementsBtn", "--- Show Achievements click",
                        "Cannot show Achievements, not logged in", "achievements"}}) {
    SCOPED_TRACE(p.button);
    service().Configure({{"signIn", "prompt"}, {"player", "Ann"}});
    TakeEvents();
    GameObject* b = Find(p.button);
    ASSERT_NE(b, nullptr);
    b->GetComponent<Button>()->Click();
    Step(2);
    EXPECT_TRUE(Logged(p.clickLog));
    EXPECT_TRUE(Logged(p.refusedLog));
    EXPECT_EQ(service().overlayKind(), "sign_in") << "the sign-in, not the screen";
    // Signing in does not open the screen afterwards; the player presses again.
    service().Configure({{"signIn", "accept"}});
    Step(2);
    EXPECT_EQ(service().overlayKind(), "");
    auto ev = TakeEvents();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0]["call"], "sign_in");
    b->GetComponent<Button>()->Click();
    Step(2);
    EXPECT_EQ(service().overlayKind(), p.screen);
    GameServiceOverlay* o = service().overlay();
    ASSERT_NE(o, nullptr);
    o->Close();
    Step();
    // Signed out again for the other button.
    Restart();
    world->scenes().Register(kMenuSceneName, kMenuSceneIndex, BuildMenuScene);
    PlayServicesController::instance.reset();
    Controller();
    world->scenes().LoadSceneNow(kMenuSceneName);
    Step();
  }
}

TEST_F(PlayServicesTest, ButtonsWithoutControllerOrSchedulerDoNothing) {
  PlayServicesController::instance.reset();
  EXPECT_FALSE(PlayServicesCalls::ShowLeaderBoards());
  EXPECT_FALSE(PlayServicesCalls::ShowAchievements());
  EXPECT_TRUE(Events().empty());
}

TEST(GameServiceContentTest, TheGamesRegistrationAndBadOnesRefused) {
  const GameServiceRegistration& r = GameServiceContent();
  ASSERT_EQ(r.achievements.size(), 10u);
  for (const auto& a : r.achievements) {
    EXPECT_EQ(a.id.size(), 18u);
    EXPECT_EQ(a.id.substr(0, 16), r.leaderboardId.substr(0, 16));
    EXPECT_NE(a.id, r.leaderboardId);
  }
  auto good = [] {
    Json a = Json::array();
    for (int i = 0; i < 10; ++i)
      a.push_back({{"id", "abcdefghijklmnop" + std::to_string(10 + i)}, {"name", "N"}, {"description", "D"}});
    return Json{{"GameService", {{"leaderboard", {{"id", "abcdefghijklmnopLB"}, {"name", "Board"}}}, {"achievements", a}}}};
  };
  EXPECT_NO_THROW(ParseGameServiceRegistration(good(), "f.json"));
  struct Bad {
    const char* name;
    std::function<void(Json&)> spoil;
    const char* message;
  };
  const Bad bad[] = {
      {"no_section", [](Json& d) { d.erase("GameService"); }, "missing"},
      {"short_id", [](Json& d) { d["GameService"]["leaderboard"]["id"] = "abc"; }, "18 characters"},
      {"nine", [](Json& d) { d["GameService"]["achievements"].erase(0); }, "exactly 10"},
      {"other_prefix", [](Json& d) { d["GameService"]["achievements"][3]["id"] = "zzzzzzzzzzzzzzzz13"; }, "achievements[3]"},
      {"twice", [](Json& d) { d["GameService"]["achievements"][4]["id"] = "abcdefghijklmnop10"; }, "used twice"},
      {"no_name", [](Json& d) { d["GameService"]["achievements"][2].erase("name"); }, "\"name\""},
      {"odd_char", [](Json& d) { d["GameService"]["achievements"][1]["id"] = "abcdefghijklmnop'1"; }, "letters"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    Json d = good();
    b.spoil(d);
    try {
      ParseGameServiceRegistration(d, "f.json");
      ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("f.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace kestrel::testing
