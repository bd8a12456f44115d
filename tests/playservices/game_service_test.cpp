// The local game service: its records, the sign-in it offers, what it accepts while signed in
// and out, its screens and the events it records.
#include <fstream>
#include <sqlite3.h>

#include "game_service_fixture.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace kestrel::testing {
namespace {

using Store = GameServiceStore;

// Tests the record store on its own against a SQLite file, then the checking of settings patches,
// then the whole service inside a running world. The service tests share one rhythm: a call is
// made, its callback stays silent, Step lets frames pass, and then the answers, the open overlay,
// the store and the recorded events are compared. TakeEvents empties the event list, so a test
// calls it before the part it wants to count, while Events reads what has gathered since. The
// store takes its times as arguments, which lets the tests fix who came first.
class GameServiceStoreTest : public GameServiceFixture {
 protected:
  // The name is fixed, so a second Open in the same test reaches what the first one wrote.
  std::string path() const { return dir + "/records.db"; }
};

// The inner block destroys the first store before the second opens, so everything read afterwards
// has come from the file and not from memory.
TEST_F(GameServiceStoreTest, RecordsSurviveARestartAndKeepTheBestAndTheFirst) {
  {
    Store s;
    ASSERT_TRUE(s.Open(path()));
    EXPECT_TRUE(s.onDisk());
    EXPECT_EQ(s.RememberedPlayer(), "");
    ASSERT_TRUE(s.SignIn("Ann", 100));
    // Bob signs in last, both by call and by time, so he is the one remembered, while Ann stays in
    // the list of players.
    ASSERT_TRUE(s.SignIn("Bob", 200));
    EXPECT_TRUE(s.SubmitScore("LB", "Ann", 900, 110));
    // True means the report was taken, not that the best score moved.
    EXPECT_TRUE(s.SubmitScore("LB", "Ann", 500, 120));  // worse: the 900 stays
    EXPECT_TRUE(s.SubmitScore("LB", "Bob", 1300, 210));
    EXPECT_TRUE(s.Unlock("Ann", "A01", 130));
    EXPECT_TRUE(s.Unlock("Ann", "A01", 999));  // again: the first time stays
  }
  Store s;  // the next run
  ASSERT_TRUE(s.Open(path()));
  EXPECT_EQ(s.RememberedPlayer(), "Bob");
  EXPECT_EQ(s.Players(), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(s.BestScore("LB", "Ann"), 900);
  EXPECT_EQ(s.BestScore("LB", "Bob"), 1300);
  // No score is nullopt and not 0, so a board never played can be told from a score of zero.
  EXPECT_EQ(s.BestScore("other", "Ann"), std::nullopt);
  EXPECT_EQ(s.Unlocked("Ann"), (std::map<std::string, int64_t>{{"A01", 130}}));
  EXPECT_TRUE(s.Unlocked("Bob").empty());
  // A limit above the number of rows returns just the rows there are: Bob with 1300, then Ann with
  // 900.
  auto top = s.TopScores("LB", 10);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].player, "Bob");
  EXPECT_EQ(top[1].rank, 2);
  EXPECT_EQ(s.RowOf("LB", "Ann")->rank, 2);
}

// The three scores of 700 are submitted in the order 30, 10, 20, so the given time has to decide
// and not the order of calls. Dee is earliest of all at 5 but has 100 points, so the score is
// compared before the time.
TEST_F(GameServiceStoreTest, RanksBreakTiesByWhoGotThereFirst) {
  Store s;
  ASSERT_TRUE(s.Open(path()));
  s.SubmitScore("LB", "Cy", 700, 30);
  s.SubmitScore("LB", "Ann", 700, 10);
  s.SubmitScore("LB", "Bob", 700, 20);
  s.SubmitScore("LB", "Dee", 100, 5);
  // The limit of 2 cuts through the tie: Cy also has 700 but is left out. RowOf still finds his
  // rank below, beyond the limit.
  auto top = s.TopScores("LB", 2);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].player, "Ann");
  EXPECT_EQ(top[1].player, "Bob");
  // Tied players do not share a rank: the three at 700 get 1, 2 and 3, and Dee gets 4.
  for (auto [who, rank] : {std::pair{"Ann", 1}, {"Bob", 2}, {"Cy", 3}, {"Dee", 4}}) EXPECT_EQ(s.RowOf("LB", who)->rank, rank) << who;
  EXPECT_EQ(s.RowOf("LB", "Eve"), std::nullopt);
}

TEST_F(GameServiceStoreTest, NamesAreDataNeverSql) {
  Store s;
  ASSERT_TRUE(s.Open(path()));
  // Pasted into a statement, the quote would end the string and the rest would drop the table.
  // Reading the same text back shows it was stored as one value.
  const std::string hostile = "x'); DROP TABLE scores; --";
  ASSERT_TRUE(s.SignIn(hostile, 1));
  ASSERT_TRUE(s.SubmitScore("LB", hostile, 5, 1));
  ASSERT_TRUE(s.Unlock(hostile, "A' OR '1'='1", 1));
  EXPECT_EQ(s.RememberedPlayer(), hostile);
  EXPECT_EQ(s.BestScore("LB", hostile), 5);
  EXPECT_EQ(s.Unlocked(hostile).count("A' OR '1'='1"), 1u);
  // Had the name been cut at its quote, the unlock would have landed on the player "x".
  EXPECT_TRUE(s.Unlocked("x").empty());
}

TEST_F(GameServiceStoreTest, AFileThatIsNoStoreIsMovedAsideNotLost) {
  for (const char* content : {"this is not a database", ""}) {
    SCOPED_TRACE(content);
    // The folder is emptied in each round, or the file set aside in one round would still be there
    // for the next round's check.
    std::filesystem::remove_all(dir + "/sub");
    const std::string p = dir + "/sub/records.db";
    std::filesystem::create_directories(dir + "/sub");
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before Open reads them. With no content no file is made, and Open then has nothing to set
    // aside.
    if (*content) std::ofstream(p) << content;
    Store s;
    EXPECT_TRUE(s.Open(p));
    EXPECT_TRUE(s.SignIn("Ann", 1));
    if (*content) {
      // The bad file keeps its bytes under a numbered suffix, and the store starts afresh at the
      // original path.
      std::ifstream aside(p + ".corrupt-1");
      std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
      EXPECT_EQ(kept, content);
    } else {
      EXPECT_FALSE(std::filesystem::exists(p + ".corrupt-1"));
    }
  }
  // A SQLite file of someone else's shape is no store of ours either.
  const std::string other = dir + "/other.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  // This file is a valid database and even has a table called scores, so SQLite opens it without
  // complaint. Just the columns give it away.
  sqlite3_exec(db, "CREATE TABLE scores (a, b)", nullptr, nullptr, nullptr);
  // The handle is closed first, so the store does not meet a file that is still in use here.
  sqlite3_close(db);
  Store s;
  EXPECT_TRUE(s.Open(other));
  EXPECT_TRUE(std::filesystem::exists(other + ".corrupt-1"));
  EXPECT_TRUE(s.SubmitScore("LB", "Ann", 3, 1));
}

TEST_F(GameServiceStoreTest, AnUnusablePathKeepsRecordsInMemory) {
  // A plain file stands where the path needs a folder, so no records file can be created below it,
  // whatever the permissions.
  std::ofstream(dir + "/file") << "x";
  Store s;
  // False does not mean the store is unusable: it goes on in memory, and onDisk tells the two
  // states apart.
  EXPECT_FALSE(s.Open(dir + "/file/records.db"));
  EXPECT_FALSE(s.onDisk());
  EXPECT_TRUE(s.SignIn("Ann", 1));
  EXPECT_EQ(s.RememberedPlayer(), "Ann");
}

TEST(GameServiceSettingsTest, PatchesAreCheckedWhole) {
  GameServiceSettings s;
  // Cleaning trims the ends, folds runs of spaces into one and drops the exclamation marks, which
  // leaves "Ann Lee".
  s.Apply({{"signIn", "accept"}, {"player", "  Ann   Lee!! "}});
  EXPECT_EQ(s.signIn, GameServiceSettings::SignIn::accept);
  EXPECT_EQ(s.player, "Ann Lee");
  struct Bad {
    nlohmann::json patch;
    const char* message;
  };
  // The second patch pairs a valid "decline" with an unknown key. Applied key by key, it would
  // have changed signIn before failing, so the whole patch has to be checked first. The name "!!!"
  // is refused because cleaning leaves nothing of it.
  for (const Bad& b : {Bad{{{"signIn", "maybe"}}, "\"signIn\""}, Bad{{{"signIn", "decline"}, {"colour", 1}}, "colour"},
                       Bad{{{"available", "no"}}, "\"available\""}, Bad{{{"player", "!!!"}}, "\"player\""},
                       Bad{nlohmann::json::array(), "object"}}) {
    GameServiceSettings before = s;
    try {
      s.Apply(b.patch);
      ADD_FAILURE() << b.patch.dump();
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(s.ToJson(), before.ToJson()) << "a refused patch changes nothing";
  }
  // A name that is too long is cut to the limit, not refused.
  EXPECT_EQ(CleanPlayerName(std::string(40, 'a')).size(), kMaxPlayerName);
}

using LocalGameServiceTest = GameServiceFixture;

// What a page behind an overlay reads of the back key in its Update.
class BackKeyProbe : public Component {
  KESTREL_COMPONENT(BackKeyProbe)
 public:
  // Borrowed from the test, which has to set it before a frame runs and keep the bool alive, since
  // Update writes through it without a null check.
  bool* seen = nullptr;
  void Update() override {
    // The flag is set and never cleared here, so a key seen in a single frame still shows after
    // several steps.
    if (Input::backKeyDown()) *seen = true;
  }
};

// One sign-in: how the service is set, silent or not, and whether the device knows a player.
struct SignInCase {
  const char* name;
  const char* setting;
  bool silent;
  bool knownPlayer;
  bool result;
  const char* player;  // signed in as, and remembered after
};

TEST_F(LocalGameServiceTest, SignInOutcomes) {
  // A silent sign-in looks at the remembered player and not at the setting: Zed gets in under
  // "decline", and an unknown device fails under "accept". An interactive one follows the setting,
  // so Ann signs in although Zed is remembered.
  const SignInCase cases[] = {
      {"accept", "accept", false, false, true, "Ann"},
      {"decline", "decline", false, false, false, ""},
      {"silent_unknown_device", "accept", true, false, false, ""},
      {"silent_known_device", "decline", true, true, true, "Zed"},
      {"interactive_known_device_asks", "accept", false, true, true, "Ann"},
  };
  for (const SignInCase& c : cases) {
    SCOPED_TRACE(c.name);
    service().Reset();
    // The database goes together with SQLite's write-ahead log and shared-memory files, so each
    // case begins without records.
    for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(dir + "/" + GameServiceStore::kFileName + ext);
    StartService({{"signIn", c.setting}, {"player", "Ann"}});
    // Writing to the store makes Zed the remembered player without signing the service in, so
    // Authenticate still starts from signed out.
    if (c.knownPlayer) service().store().SignIn("Zed", 1);
    TakeEvents();
    // A list catches a callback that runs twice as well as one that never runs, which a single
    // bool would not.
    std::vector<bool> answers;
    service().Authenticate([&](bool ok) { answers.push_back(ok); }, c.silent);
    EXPECT_TRUE(answers.empty()) << "callbacks come on a later frame";
    Step(2);
    EXPECT_EQ(answers, std::vector<bool>{c.result});
    EXPECT_EQ(service().IsAuthenticated(), c.result);
    EXPECT_EQ(service().player(), c.player);
    EXPECT_EQ(service().store().RememberedPlayer(), c.knownPlayer && !c.result ? "Zed" : c.player);
    EXPECT_EQ(service().overlayKind(), "") << "answered settings show no prompt";
    auto ev = TakeEvents();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0]["call"], "sign_in");
    EXPECT_EQ(ev[0]["silent"], c.silent);
    EXPECT_EQ(ev[0]["result"], c.result);
  }
}

TEST_F(LocalGameServiceTest, RecordsLiveBesideTheSavedStateOrInMemoryLikeIt) {
  // After Reset the store is opened again on next use and takes its place from the saved state of
  // that moment, so the saved state is switched in between.
  service().Reset();
  SavedState::Close();
  ASSERT_TRUE(SavedState::Open(dir + "/run/saved_state.db"));
  EXPECT_EQ(service().store().path(), dir + "/run/" + GameServiceStore::kFileName);
  service().Reset();
  SavedState::Close();
  EXPECT_TRUE(service().store().isOpen());
  EXPECT_FALSE(service().store().onDisk());
}

TEST_F(LocalGameServiceTest, ThePromptWaitsForThePlayerAndAnswersEveryCaller) {
  service().Configure({{"signIn", "prompt"}, {"player", "Ann"}});
  std::vector<bool> answers;
  service().Authenticate([&](bool ok) { answers.push_back(ok); }, false);
  // The second call comes before any frame has passed and joins the same prompt instead of opening
  // another.
  service().Authenticate([&](bool ok) { answers.push_back(ok); }, false);
  Step(10);
  EXPECT_TRUE(answers.empty());
  ASSERT_EQ(service().overlayKind(), "sign_in");
  EXPECT_EQ(Find("/GameServiceSignIn[1]"), nullptr) << "one prompt for both";
  // The player renames themself: Backspace twice, then "x2".
  auto tap = [&](KeyCode k) {
    // Press and release go into separate frames, so each tap is a whole key press, even when
    // Backspace is tapped twice in a row.
    InputSystem::Get()->Post({InputSystem::Event::Kind::Key, 0, TouchPhase::Began, k, true, {}});
    Step();
    InputSystem::Get()->Post({InputSystem::Event::Kind::Key, 0, TouchPhase::Began, k, false, {}});
    Step();
  };
  // The name goes from Ann to An, A, Ax and then Ax2.
  for (KeyCode k : {KeyCode::Backspace, KeyCode::Backspace, KeyCode::X, KeyCode::Alpha2}) tap(k);
  // The trailing underscore belongs to the display alone: the player signed in below is "Ax2".
  EXPECT_EQ(Find("/GameServiceSignIn/Panel/NameField/Name")->GetComponent<Text>()->text, "Ax2_");
  Find("/GameServiceSignIn/Panel/SignInBtn")->GetComponent<Button>()->Click();
  Step(3);
  EXPECT_EQ(answers, (std::vector<bool>{true, true}));
  EXPECT_EQ(service().player(), "Ax2");
  EXPECT_EQ(service().overlayKind(), "");
  EXPECT_EQ(Find("/GameServiceSignIn"), nullptr);
  EXPECT_EQ(Events().size(), 1u) << "one prompt, one sign-in";
}

TEST_F(LocalGameServiceTest, TheBackKeyCancelsThePromptAndNobodyElseSeesIt) {
  service().Configure({{"signIn", "prompt"}});
  std::vector<bool> answers;
  service().Authenticate([&](bool ok) { answers.push_back(ok); }, false);
  Step();
  ASSERT_EQ(service().overlayKind(), "sign_in");
  // Escape stands for the back key. It is posted before the page exists, and no frame runs until
  // both are in place, so prompt and page meet the same key press.
  InputSystem::Get()->Post({InputSystem::Event::Kind::Key, 0, TouchPhase::Began, KeyCode::Escape, true, {}});
  bool seenByPage = false;
  world->CreateGameObject("Page").AddComponent<BackKeyProbe>().seen = &seenByPage;
  Step(3);
  EXPECT_FALSE(seenByPage);
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(service().IsAuthenticated());
  EXPECT_EQ(service().store().RememberedPlayer(), "");
  EXPECT_EQ(service().overlayKind(), "");
}

TEST_F(LocalGameServiceTest, TurningThePromptSettingAnswersAnOpenPrompt) {
  service().Configure({{"signIn", "prompt"}, {"player", "Ann"}});
  // Starts as false, so true at the end proves that the waiting callback ran.
  bool answer = false;
  service().Authenticate([&](bool ok) { answer = ok; }, false);
  Step();
  service().Configure({{"signIn", "accept"}});
  Step(2);
  EXPECT_TRUE(answer);
  EXPECT_EQ(service().player(), "Ann");
}

TEST_F(LocalGameServiceTest, ReportsCountOnlyWhileSignedIn) {
  const std::string ach = reg().achievements.at(4).id, lb = reg().leaderboardId;
  std::vector<bool> answers;
  auto collect = [&](bool ok) { answers.push_back(ok); };
  // A signed-out report is still answered, with false, so a caller is not left waiting. The two
  // screens take no callback and simply stay closed.
  service().ReportProgress(ach, 100, collect);
  service().ReportScore(700, lb, collect);
  service().ShowAchievementsUI();
  service().ShowLeaderboardUI();
  Step(2);
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  EXPECT_EQ(service().overlayKind(), "");
  EXPECT_TRUE(service().store().Unlocked("Ann").empty());

  service().Configure({{"signIn", "accept"}, {"player", "Ann"}});
  service().Authenticate(nullptr, false);
  Step(2);
  answers.clear();
  // Drops the signed-out calls and the sign-in, so index 0 below is the first report.
  TakeEvents();
  service().ReportProgress(ach, 100, collect);
  service().ReportProgress(ach, 100, collect);  // again: still unlocked once
  service().ReportProgress("ksBikeShooter026ZZ", 100, collect);
  service().ReportScore(700, lb, collect);
  // Worse than 700 but still answered true, and the best stays at 700.
  service().ReportScore(300, lb, collect);
  service().ReportScore(900, "someOtherBoardXXXX", collect);
  Step(2);
  // Answers arrive in the order of the calls, so the third and sixth belong to the unknown
  // achievement and the unknown board.
  EXPECT_EQ(answers, (std::vector<bool>{true, true, false, true, true, false}));
  EXPECT_EQ(service().store().Unlocked("Ann").size(), 1u);
  EXPECT_EQ(service().store().BestScore(lb, "Ann"), 700);
  auto ev = Events();
  // Refused reports are recorded too: six calls give six events.
  ASSERT_EQ(ev.size(), 6u);
  EXPECT_EQ(ev[0]["call"], "report_progress");
  EXPECT_EQ(ev[0]["id"], ach);
  EXPECT_EQ(ev[0]["progress"], 100.0);
  EXPECT_EQ(ev[3]["call"], "report_score");
  EXPECT_EQ(ev[3]["score"], 700);
  EXPECT_EQ(ev[5]["result"], false);

  // The service going away: everything fails, nothing is kept.
  service().Configure({{"available", false}});
  answers.clear();
  // 5000 would beat the 700, so an unchanged best shows that nothing was stored.
  service().ReportScore(5000, lb, collect);
  // Ann is remembered on this device, so this silent sign-in would succeed if the service were
  // available.
  service().Authenticate(collect, true);
  Step(2);
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  EXPECT_EQ(service().store().BestScore(lb, "Ann"), 700);
}

TEST_F(LocalGameServiceTest, ScreensShowTheRecordsAndCloseByControlOrBackKey) {
  service().Configure({{"signIn", "accept"}, {"player", "Ann"}});
  service().store().SignIn("Bob", 1);
  // Bob's 5000 puts Ann's 900 in second place, so her row has to show a computed rank.
  service().store().SubmitScore(reg().leaderboardId, "Bob", 5000, 1);
  service().Authenticate(nullptr, false);
  Step(2);
  service().ReportScore(900, reg().leaderboardId, nullptr);
  service().ReportProgress(reg().achievements[2].id, 100, nullptr);
  Step(2);

  service().ShowLeaderboardUI();
  Step();
  ASSERT_EQ(service().overlayKind(), "leaderboard");
  GameObject* own = Find("/GameServiceLeaderboard/Panel/Rows/OwnRow");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->transform().Find("Rank")->gameObject().GetComponent<Text>()->text, "2");
  EXPECT_EQ(own->transform().Find("Score")->gameObject().GetComponent<Text>()->text, "900");
  Find("/GameServiceLeaderboard/Panel/CloseBtn")->GetComponent<Button>()->Click();
  Step(2);
  EXPECT_EQ(service().overlayKind(), "");
  EXPECT_EQ(Find("/GameServiceLeaderboard"), nullptr);

  service().ShowAchievementsUI();
  Step();
  ASSERT_EQ(service().overlayKind(), "achievements");
  auto status = [&](int i) {
    return Find("/GameServiceAchievements/Panel/List/Achievement" + std::to_string(i) + "/Status")->GetComponent<Text>()->text;
  };
  // Tests for a prefix alone, as the text after it is not fixed by this test.
  EXPECT_EQ(status(2).rfind("Unlocked ", 0), 0u) << status(2);
  EXPECT_EQ(status(3), "Locked");
  EXPECT_EQ(Find("/GameServiceAchievements/Panel/List/Achievement2/Name")->GetComponent<Text>()->text,
            reg().achievements[2].name);
  InputSystem::Get()->Post({InputSystem::Event::Kind::Key, 0, TouchPhase::Began, KeyCode::Escape, true, {}});
  Step(2);
  EXPECT_EQ(service().overlayKind(), "");
  auto ev = Events();
  // Counted from the end, because the sign-in and the two reports come earlier in the list.
  EXPECT_EQ(ev[ev.size() - 2]["call"], "show_leaderboard");
  EXPECT_EQ(ev.back()["call"], "show_achievements");
}

}  // namespace
}  // namespace kestrel::testing
