// The reading rules of the two configuration files, as a table of small documents: what each
// sets, where a fault stops the reading, and that what was read before a fault stays.
#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "config/web_view_controller.h"
#include "config/xml_reader.h"
#include "notifications/notification_controller.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/net/http.h"
#include "platform/net/net_settings.h"
#include "platform/services/service_events.h"
#include "platform/store/saved_state.h"

namespace kestrel::testing {
namespace {

// The service object with its scheduler, bridge, notifications and reader, past its first
// frame (no configuration host: nothing is fetched).
struct ServiceObject {
  World world;
  // These three point at components that live in world and stay valid only as long as it does.
  AdManager* ads;
  NotificationController* notes;
  XMLReader* reader;
  ServiceObject() {
    SavedState::Close();
    Net::settings() = {};
    // Marks the gift as already received, so start-up doesn't bring up the gift page.
    SavedState::SetString("IsGotWelcomeGift", "true");
    GameObject& go = world.CreateGameObject("AdManager");
    ads = &go.AddComponent<AdManager>();
    ads->IsMenuLoaded = true;  // no scene to open here
    go.AddComponent<WebViewController>();
    notes = &go.AddComponent<NotificationController>();
    notes->BuiltInAppIDs = {"d", "s", "built-in-action"};
    reader = &go.AddComponent<XMLReader>();
    world.Step(1.0 / 60);
  }
  // Members are destroyed after this body, so open transfers are cancelled while the world and its
  // components still exist.
  ~ServiceObject() {
    Http::CancelAll();
    SavedState::Close();
  }
};

// The elements stand in the order they are read, which decides what a fault cuts off. Some cases
// swap a piece of this text by searching for it and replacing exactly 11 characters, the length of
// "1_0_0_4_0_6", "app-id_1234" and "</GameData>". A piece that changes length needs its count
// changed too, and one that is no longer found makes replace throw.
const char* kFullCommon = R"(<GameData>
  <PopUpLvls RateInLvls="3_7_12" ShareInLvls="5" />
  <Coins RateCoins="150" ShareCoins="120" />
  <AdType RotationType="1_0_3" RotationRewardType="0_2" />
  <Desc RateDesc="Rate!" ShareDesc="Share!" />
  <Addelay lcaddelay="2.5" lfaddelay="1.25" prelfdelay="0.75" upldelay="3" Addelay="60" />
  <shareLink urlFB="https://share.example/k" />
  <AdIn pages="1_0_0_4_0_6" />
  <Notification onesignal="app-id_1234" />
</GameData>)";

// Each document is read into a new ServiceObject, so a member the reading didn't reach still holds
// its built-in value. The checks use this to show where the reading stopped.
TEST(XmlReading, CommonFileFullPartialAndBad) {
  struct Case {
    const char* name;
    std::string xml;
    std::function<void(AdManager&, NotificationController&)> check;
    const char* logged;  // part of an error line; "" when read to the end
  } cases[] = {
      {"full", kFullCommon,
       [](AdManager& a, NotificationController& n) {
         EXPECT_EQ(a.RatingPopInLevels, (std::vector<int>{3, 7, 12}));
         EXPECT_EQ(a.SharingPopInLevels, (std::vector<int>{5}));
         EXPECT_EQ(a.RateCoins, 150);
         EXPECT_EQ(a.ShareCoins, 120);
         EXPECT_EQ(a.RotationAdsList, (std::vector<int>{1, 0, 3}));
         EXPECT_EQ(a.AdIndexAtRAdsList, 0) << "rotations restarted";
         // The reward list is 0_2: its first entry is zero and is skipped, so the index starts at
         // 1. The list 1_0_3 above starts with a non-zero entry and stays at 0.
         EXPECT_EQ(a.AdIndexAtVideoRAdsList, 1);
         EXPECT_EQ(a.RateDesc, "Rate!");
         EXPECT_FLOAT_EQ(a.LcAdDelay, 2.5f);
         EXPECT_FLOAT_EQ(a.LfAdDelay, 1.25f);
         EXPECT_FLOAT_EQ(a.PreLfAdDelay, 0.75f);
         // Filled from the attribute upldelay, whose name doesn't match the member's.
         EXPECT_FLOAT_EQ(a.LsAdDelay, 3);
         EXPECT_EQ(a.AdDelay, 60);
         // The negated AdDelay, so at time 0 a full 60 seconds already lie behind it.
         EXPECT_FLOAT_EQ(a.LastAdShownTime, -60);
         EXPECT_EQ(a.ShareUrl, "https://share.example/k");
         EXPECT_EQ(a.AdInPages, (std::array<int, 6>{1, 0, 0, 4, 0, 6}));
         // The onesignal value is split at its underscore: "app-id_1234" gives the app ID here and
         // the project ID on the next line.
         EXPECT_EQ(n.PushAppID, "app-id");
         EXPECT_EQ(n.GoogleProjectID, "1234");
       },
       ""},
      {"partial: no Desc", R"(<GameData><PopUpLvls RateInLvls="2" ShareInLvls="4" /><Coins RateCoins="9" ShareCoins="8" />
         <AdType RotationType="2" RotationRewardType="3" /></GameData>)",
       [](AdManager& a, NotificationController&) {
         EXPECT_EQ(a.RotationVideoAdsList, (std::vector<int>{3}));
         EXPECT_EQ(a.AdIndexAtVideoRAdsList, 0);
         EXPECT_EQ(a.RateDesc, "");
         EXPECT_FLOAT_EQ(a.LcAdDelay, 1.5f) << "after the fault: built-in value";
       },
       "missing element Desc"},
      {"bad number", R"(<GameData><PopUpLvls RateInLvls="2" ShareInLvls="4" /><Coins RateCoins="9" ShareCoins="lots" /></GameData>)",
       [](AdManager& a, NotificationController&) {
         EXPECT_EQ(a.RateCoins, 9);
         // The built-in amount. RateCoins from the same element was already stored, so a fault
         // stops the reading between attributes, not just between elements.
         EXPECT_EQ(a.ShareCoins, 500);
       },
       "bad number in Coins.ShareCoins"},
      {"empty number", R"(<GameData><PopUpLvls RateInLvls="2" ShareInLvls="4" /><Coins RateCoins="" ShareCoins="1" /></GameData>)",
       [](AdManager& a, NotificationController&) { EXPECT_EQ(a.RateCoins, 500); }, "bad number in Coins.RateCoins"},
      {"list cut short", R"(<GameData><PopUpLvls RateInLvls="3__7" ShareInLvls="4" /></GameData>)",
       [](AdManager& a, NotificationController&) {
         // "3__7" splits into "3", an empty piece and "7". The 3 is stored, the empty piece is the
         // fault, and 7 is never reached.
         EXPECT_EQ(a.RatingPopInLevels, (std::vector<int>{3})) << "cleared, partly filled";
         EXPECT_TRUE(a.SharingPopInLevels.empty());
       },
       "bad number in PopUpLvls.RateInLvls"},
      {"pages 1_2", std::string(kFullCommon).replace(std::string(kFullCommon).find("1_0_0_4_0_6"), 11, "7_2"),
       [](AdManager& a, NotificationController&) { EXPECT_EQ(a.AdInPages, (std::array<int, 6>{7, 2, 0, 4, 0, 6})); }, ""},
      {"seven pages", std::string(kFullCommon).replace(std::string(kFullCommon).find("1_0_0_4_0_6"), 11, "9_9_9_9_9_9_9"),
       [](AdManager& a, NotificationController& n) {
         // The component's built-in values, which happen to equal those in kFullCommon. Too many
         // values are refused before the first is stored, or nines would show here. A shorter list
         // is accepted and overwrites only the leading entries, as 7_2 does in the case above.
         EXPECT_EQ(a.AdInPages, (std::array<int, 6>{1, 0, 0, 4, 0, 6}));
         EXPECT_EQ(a.ShareUrl, "https://share.example/k");
         EXPECT_EQ(n.PushAppID, "") << "not read after the fault";
       },
       "more than six values"},
      {"onesignal without _", std::string(kFullCommon).replace(std::string(kFullCommon).find("app-id_1234"), 11, "appid1234"),
       [](AdManager&, NotificationController& n) { EXPECT_EQ(n.PushAppID, ""); }, "has no \"_\""},
      {"not XML", "<GameData><Coins RateCoins=", [](AdManager& a, NotificationController&) { EXPECT_EQ(a.RateCoins, 500); },
       "----------------Error loading :\n"},
      {"big number", R"(<GameData><PopUpLvls RateInLvls="99999999999" ShareInLvls="4" /></GameData>)",
       [](AdManager& a, NotificationController&) { EXPECT_TRUE(a.RatingPopInLevels.empty()); }, "bad number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServiceObject s;
    // Taken once the object is built, so errors logged during its start-up don't count against the
    // document.
    const size_t from = LogSink::Count();
    s.reader->ReadCommonText(c.xml);
    c.check(*s.ads, *s.notes);
    std::string errors;
    for (const LogLine& l : LogSink::Since(from))
      if (l.level == LogLevel::Error) errors += l.text + "|";
    // An empty text would be found in any string, so a document read to its end is checked for
    // having logged no error at all.
    if (*c.logged)
      EXPECT_NE(errors.find(c.logged), std::string::npos) << errors;
    else
      EXPECT_EQ(errors, "");
  }
}

TEST(XmlReading, MoreGamesListsAndTheImageChainStart) {
  ServiceObject s;
  s.reader->ReadCommonText(std::string(kFullCommon).replace(
      std::string(kFullCommon).find("</GameData>"), 11,
      R"(<moregames mgImgLink1="https://h/a.png" mgImgLink3="https://h/c.png" mgImgLink11="https://h/k.png"
          mgLinkto1="L1" mgLinkto2="L2" mgLinkto3="L3" /></GameData>)"));
  // Gaps in the numbering are passed over, so picture 3 follows picture 1 directly; number 11 is
  // not taken.
  EXPECT_EQ(s.ads->MgImgLinkList, (std::vector<std::string>{"https://h/a.png", "https://h/c.png"}));
  EXPECT_EQ(s.ads->MgLinkToList, (std::vector<std::string>{"L1", "L2"})) << "click target 3 is never looked up";
  // The list has its full size at once, although only the first picture has been requested so far.
  EXPECT_EQ(s.ads->MgImgList.size(), 2u);
  EXPECT_EQ(s.reader->NextMGIndex, 1) << "the chain started at index 0";
  // The count covers the whole process, so it relies on earlier tests having cancelled their
  // transfers, as ~ServiceObject does.
  EXPECT_EQ(Http::InFlight(), 1u) << "one picture at a time";
}

// The element named after the package is preferred and the common one is used when it is absent.
// Only the package's own element supplies a push ID: "own_77" gives "own", while the onesignal
// values of the common element and of another game's element are ignored.
TEST(XmlReading, CategoryFileOwnElementCommonElementAndFaults) {
  const std::string pkg = AdManager::PackageId();
  struct Case {
    const char* name;
    std::string xml;
    bool complete;
    const char* pushAppId;  // after the reading (the common file gave "from-common")
    const char* exitLink;
    // Push starts after a complete reading and also when the text isn't XML at all. A fault inside
    // a document that did parse leaves it unstarted.
    bool pushStarted;
  } cases[] = {
      {"own element", "<games><" + pkg + R"( onesignal="own_77" mimg="" linkto="T" MgLink="M" exitLink="E" />
        <common mimg="" linkto="t" MgLink="m" exitLink="e" /></games>)",
       true, "own", "E", true},
      {"common element", R"(<games><com.other.game mimg="" linkto="T" MgLink="M" exitLink="E" onesignal="x_y" />
        <common onesignal="no_read" mimg="" linkto="t" MgLink="m" exitLink="e" /></games>)",
       true, "from-common", "e", true},
      {"missing exitLink", R"(<games><common mimg="" linkto="t" MgLink="m" /></games>)", false, "from-common", "", false},
      {"no element at all", R"(<games><other/></games>)", false, "from-common", "", false},
      {"not XML", "<<<", false, "from-common", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServiceObject s;
    s.notes->PushAppID = "from-common";
    const int64_t since = ServiceEvents::Next();
    s.reader->ReadCategoryText(c.xml);
    EXPECT_EQ(s.notes->PushAppID, c.pushAppId);
    EXPECT_EQ(s.ads->ExitLink, c.exitLink);
    EXPECT_TRUE(s.ads->IsMenuAdUnavailable) << "no picture named, or the reading failed";
    bool preloaded = false, pushed = false;
    for (const auto& e : ServiceEvents::Since(since)) {
      // The kind is tested first because events of other kinds need not carry an action or a url.
      preloaded |= e["kind"] == "webview" && e["action"] == "preload_exit" && e["url"] == c.exitLink;
      pushed |= e["kind"] == "push";
    }
    EXPECT_EQ(preloaded, c.complete);
    EXPECT_EQ(pushed, c.pushStarted);
  }
}

// The addresses are built when the component wakes, so the host is set before any World exists. No
// frame is run. A category value without a file, 12 here, gives an empty category address but
// still the common one.
TEST(XmlReading, CategoryFilesByGameCategory) {
  Net::settings() = {};
  Net::settings().configHost = "https://cfg.example";
  const std::pair<AdManager::GameCategory, const char*> cases[] = {
      {AdManager::GameCategory::Action, "https://cfg.example/ads2018/Action.xml"},
      {AdManager::GameCategory::Other, "https://cfg.example/ads2018/Innovative.xml"},
      {AdManager::GameCategory::Match3, "https://cfg.example/ads2018/Match3.xml"},
      {static_cast<AdManager::GameCategory>(12), ""}};
  for (const auto& [category, url] : cases) {
    World w;
    AdManager* ads = nullptr;
    {
      // Waking is held back until this scope closes. Without it MenuAdUrl would be built from the
      // default category, before the assignment below.
      BuildScope scope(w);  // the category is the scene's, set before the object wakes
      ads = &w.CreateGameObject("AdManager").AddComponent<AdManager>();
      ads->Game_Category = category;
    }
    EXPECT_EQ(ads->MenuAdUrl, url);
    EXPECT_EQ(ads->AllCommonUrl, "https://cfg.example/ads2018/allcomman.xml");
  }
  // The settings are shared by the whole process, so the host is cleared for the tests that
  // follow.
  Net::settings() = {};
}

// A failed parse gives an empty optional, not zero, so a caller can tell a bad value from a real
// 0. Int accepts surrounding blanks and one sign, but the whole text must be a decimal number that
// fits: 2147483648 is one more than a 32-bit int holds.
TEST(XmlReading, NumbersParseStrictly) {
  EXPECT_EQ(XmlValues::Int(" 42 "), 42);
  EXPECT_EQ(XmlValues::Int("+7"), 7);
  EXPECT_EQ(XmlValues::Int("-7"), -7);
  for (const char* bad : {"", " ", "4x", "0x10", "2147483648", "+-1", "1.5"}) EXPECT_FALSE(XmlValues::Int(bad)) << bad;
  EXPECT_FLOAT_EQ(*XmlValues::Float("1.25"), 1.25f);
  // "1e99" is well formed but beyond the range of a float, and "1,5" is refused whole rather than
  // read as 1.
  for (const char* bad : {"", "inf", "nan", "1e99", "1,5", "abc"}) EXPECT_FALSE(XmlValues::Float(bad)) << bad;
  // Empty pieces are kept, which is why a list such as "3__7" is reported as a bad number instead
  // of being read as 3 and 7.
  EXPECT_EQ(XmlValues::Split("1_2__3"), (std::vector<std::string>{"1", "2", "", "3"}));
}

}  // namespace
}  // namespace kestrel::testing
