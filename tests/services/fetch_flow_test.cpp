// The start-up against a local HTTPS configuration host: both files read, pictures fetched one
// at a time (a repeated picture copied), the menu opened as soon as the advert picture is in
// (or as soon as none can come, or at 8 s for a picture that hangs), the advert page once, the
// more-games card rotating, and the web views with the back key.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ads/ad_manager.h"
#include "config/lc_more_games.h"
#include "config/web_view_controller.h"
#include "https_host.h"
#include "notifications/notification_controller.h"
#include "platform/net/http.h"
#include "platform/services/service_events.h"
#include "service_fixture.h"

namespace kestrel::testing {
namespace {

namespace fs = std::filesystem;

const char* kCommon = R"(<GameData>
  <PopUpLvls RateInLvls="3_7" ShareInLvls="5" /><Coins RateCoins="1500" ShareCoins="1200" />
  <AdType RotationType="1_2_3" RotationRewardType="2_1" /><Desc RateDesc="r" ShareDesc="s" />
  <Addelay lcaddelay="2" lfaddelay="1" prelfdelay="0.5" upldelay="1" Addelay="60" />
  <shareLink urlFB="https://share.example/" /><AdIn pages="1_2_3_4_5_6" />
  <Notification onesignal="common-app_111" />
  <moregames mgImgLink1="HOST/p/1.png" mgImgLink2="HOST/p/2.png" mgImgLink3="HOST/p/1.png"
             mgLinkto1="https://a.example/" mgLinkto2="https://b.example/" mgLinkto3="https://c.example/" />
</GameData>)";

std::string WithHost(std::string text, const std::string& host) {
  for (size_t at; (at = text.find("HOST")) != std::string::npos;) text.replace(at, 4, host);
  return text;
}

class FetchFlow : public ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    dir_ = fs::temp_directory_path() / ("kestrel-flow-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    SavedState::SetString("IsGotWelcomeGift", "true");
  }
  void TearDown() override {
    Http::CancelAll();
    ServiceFixture::TearDown();
    fs::remove_all(dir_);
  }
  // A host with the sample pair; the category element names the advert picture `picture`.
  std::unique_ptr<HttpsHost> Host(const std::string& trustName = "trust.pem") {
    const std::string trust = (dir_ / trustName).string();
    auto host = std::make_unique<HttpsHost>(trust);
    Net::settings().caFile = trust;
    Net::settings().configHost = host->url();
    host->Set("/ads2018/allcomman.xml", {200, WithHost(kCommon, host->url())});
    host->Set("/ads2018/Action.xml",
              {200, "<games><" + AdManager::PackageId() + " onesignal=\"own-app_222\" mimg=\"" + host->url() +
                        "/p/ad.png\" linkto=\"https://ad.example/\" MgLink=\"https://more.example/\" "
                        "exitLink=\"https://exit.example/\" /></games>"});
    host->Set("/p/1.png", {200, TestPng(40, 20), 0, "image/png"});
    host->Set("/p/2.png", {200, TestPng(20, 40), 0, "image/png"});
    host->Set("/p/ad.png", {200, TestPng(64, 36), 0, "image/png"});
    return host;
  }
  fs::path dir_;
};

TEST_F(FetchFlow, BothFilesPicturesMenuAdvertMoreGamesAndWebViews) {
  auto host = Host();
  StartUp();
  ASSERT_TRUE(RunUntil([&] { return scene() == "MainMenu"; }));
  AdManager& ads = *AdManager::instance.get();
  EXPECT_LT(world->time().time, 8.0) << "opened by the picture, not by the wait";
  EXPECT_EQ(ads.RateCoins, 1500);
  EXPECT_EQ(ads.AdInPages, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ads.ExitLink, "https://exit.example/");
  ASSERT_TRUE(ads.menuAdImg);
  EXPECT_EQ(ads.menuAdImg.texture->width(), 64);

  // The advert page opens once the menu scene has loaded, after its delay.
  ASSERT_TRUE(RunUntil([&] { return Active("/ServiceCanvas/MenuAdPage"); }, 3));
  EXPECT_TRUE(ads.IsMenuAdOpened);
  world->scenes().LoadScene("MainMenu");
  Step(2);
  Seconds(1.5);
  EXPECT_TRUE(Active("/ServiceCanvas/MenuAdPage")) << "still the first opening";

  // Pictures one at a time; the repeated one copied, not fetched again.
  ASSERT_TRUE(RunUntil([&] { return LCMoreGames::instance->IsCreatedMGList; }));
  EXPECT_EQ(host->count("/p/1.png"), 1);
  ASSERT_EQ(ads.MgImgList.size(), 3u);
  EXPECT_EQ(ads.MgImgList[2].texture, ads.MgImgList[0].texture);
  EXPECT_EQ(LCMoreGames::instance->MgListCount, 3);

  // Each opening shows the next picture, back to the first after the last.
  std::vector<int> shown;
  for (int i = 0; i < 4; ++i) {
    ads.ShowLCMoreGames();
    shown.push_back(SavedState::GetInt("LastShownMGIndex"));
    EXPECT_TRUE(Active("/ServiceCanvas/LCMoreGames/Card/Slot" + std::to_string(shown.back())));
    ads.HideLCMoreGames();
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0}));

  // Both sets of notification ids were read; the category file's own element came last here or
  // not, the set-up used what was there when the category file ended.
  EXPECT_FALSE(NotificationController::instance->initializedAppID.empty());

  // Web views: more games, then the back key hides it; the next back key shows the exit page.
  WebViewController& web = *WebViewController::instance.get();
  const int64_t since = ServiceEvents::Next();
  ads.ShowMoreGames();
  web.BackPressedAction();
  web.BackPressedAction();
  EXPECT_TRUE(web.showExitView);
  web.BackPressedAction();
  std::vector<std::string> actions;
  for (const auto& e : ServiceEvents::Since(since))
    if (e["kind"] == "webview") actions.push_back(e["action"]);
  EXPECT_EQ(actions, (std::vector<std::string>{"show_more_games", "hide", "show_exit", "hide"}));
  EXPECT_FALSE(web.showWebView || web.showExitView);
}

TEST_F(FetchFlow, FailingHostsLeaveTheDefaultsAndOpenTheMenuAtOnce) {
  struct Case {
    const char* name;
    int status;
    std::string body;
  } cases[] = {{"HTTP 500", 500, "oops"}, {"garbage", 200, "\x01\x02 not xml at all <<<"}, {"no picture named", 200, ""}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (n++) {
      TearDown();
      SetUp();
    }
    auto host = Host("trust" + std::to_string(n) + ".pem");
    host->Set("/ads2018/allcomman.xml", {c.status, c.body});
    host->Set("/ads2018/Action.xml",
              {c.status, *c.body.data() == 0 && c.status == 200
                             ? "<games><common mimg=\"\" linkto=\"x\" MgLink=\"m\" exitLink=\"e\" /></games>"
                             : c.body});
    StartUp();
    ASSERT_TRUE(RunUntil([&] { return scene() == "MainMenu"; }, 5));
    EXPECT_LT(world->time().time, 2.0) << "no picture can come: no wait";
    EXPECT_EQ(AdManager::instance->RateCoins, 500) << "built-in value";
  }
}

TEST_F(FetchFlow, ADeadHostOrAHangingPicture) {
  // Nothing listens on port 1.
  Net::settings().configHost = "https://127.0.0.1:1";
  StartUp();
  ASSERT_TRUE(RunUntil([&] { return scene() == "MainMenu"; }, 5));
  EXPECT_LT(world->time().time, 2.0);
  TearDown();
  SetUp();

  auto host = Host("trust-hang.pem");
  host->Set("/p/ad.png", {200, TestPng(8, 8), 60, "image/png"});
  StartUp();
  ASSERT_TRUE(RunUntil([&] { return !AdManager::instance->ExitLink.empty(); }));
  ASSERT_LT(world->time().time, 7.0);
  Seconds(7.5 - world->time().time);
  EXPECT_EQ(scene(), "Startup");
  Seconds(0.6);
  Step(2);
  EXPECT_EQ(scene(), "MainMenu") << "the wait for the picture ends at 8 s";
}

}  // namespace
}  // namespace kestrel::testing
