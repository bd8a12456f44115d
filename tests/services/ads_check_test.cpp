// The ad test page drives each network alone (no fall-backs) and names what it lacks in a
// toast; the full-screen toggle of the very first start.
#include <gtest/gtest.h>

#include "ads/ads_check_sample_page.h"
#include "ads/ads_display_check.h"
#include "ads/full_screen_controller.h"
#include "platform/core/screen.h"
#include "platform/ui/button.h"
#include "scenes/ads_check_scene.h"
#include "services/ad_fixture.h"

namespace kestrel::testing {
namespace {

using Json = nlohmann::json;

class AdsCheckPage : public AdFixture {
 protected:
  // Takes the place of StartAds in these tests. Sandbox settings must be applied before it,
  // because loads already run during the second it waits.
  void OpenPage() {
    world->scenes().Register(kAdsCheckSceneName, kAdsCheckSceneIndex, BuildAdsCheckScene);
    world->scenes().LoadSceneNow(kAdsCheckSceneName);
    Seconds(1);  // the networks start and their own loads answer
  }
  // Looks the page up on each call and does not check for null, so OpenPage must have run first.
  AdsCheckSamplePage& page() { return *world->FindObjectOfType<AdsCheckSamplePage>(); }
};

// Each row opens a new page, makes its preparing presses, then judges the last press by its log
// line, the network that opened and the toasts. IronSourceRewardedShow needs no load press, since
// ironSource has a video ready once the page is open.
TEST_F(AdsCheckPage, EachButtonAsksOneNetworkAndToastsWhatItLacks) {
  using Op = void (AdsCheckSamplePage::*)();
  struct Case {
    const char* name;
    // At least one entry is required, as the last is taken with back().
    std::vector<Op> presses;  // the last one is the button under test
    Json sandbox;             // {"network": {...}}
    const char* shown;        // network whose advert opens, "" for none
    const char* toast;        // nullptr for none
  } cases[] = {
      {"AdmobInterstitialShow", {&AdsCheckSamplePage::AdmobInterstitialShow}, {}, "", "Admob ad not ready to display"},
      {"AdmobInterstitialShow",
       {&AdsCheckSamplePage::AdmobInterstitalLoad, &AdsCheckSamplePage::AdmobInterstitialShow}, {}, "admob", nullptr},
      // ironSource has one ready, but this page never falls back.
      {"AdmobInterstitialShow",
       {&AdsCheckSamplePage::IronSourceInterstitalLoad, &AdsCheckSamplePage::AdmobInterstitialShow}, {}, "",
       "Admob ad not ready to display"},
      {"AdmobRewardedShow", {&AdsCheckSamplePage::AdmobRewardedShow}, {}, "", "---------Admob Video not ready to display"},
      {"AdmobRewardedShow", {&AdsCheckSamplePage::AdmobRewardedlLoad, &AdsCheckSamplePage::AdmobRewardedShow}, {},
       "admob", nullptr},
      {"IronSourceInterstitialShow", {&AdsCheckSamplePage::IronSourceInterstitialShow}, {}, "",
       "Ironsource ad not ready to display"},
      {"IronSourceInterstitialShow",
       {&AdsCheckSamplePage::IronSourceInterstitalLoad, &AdsCheckSamplePage::IronSourceInterstitialShow}, {},
       "ironsource", nullptr},
      {"IronSourceRewardedShow", {&AdsCheckSamplePage::IronSourceRewardedShow}, {}, "ironsource", nullptr},
      {"IronSourceRewardedShow", {&AdsCheckSamplePage::IronSourceRewardedShow}, {{"ironsource", {{"videoFill", false}}}},
       "", "IronSource Video not ready to display"},
      {"VendorInterstitialShow", {&AdsCheckSamplePage::VendorInterstitialShow}, {}, "vendor", nullptr},
      {"VendorInterstitialShow", {&AdsCheckSamplePage::VendorInterstitialShow}, {{"vendor", {{"videoOutcome", "fail"}}}},
       "", "Vendor Ads interstitial failed to show"},
      {"VendorRewardedShow", {&AdsCheckSamplePage::VendorRewardedShow}, {}, "vendor", nullptr},
      {"VendorRewardedShow", {&AdsCheckSamplePage::VendorRewardedShow}, {{"vendor", {{"videoOutcome", "fail"}}}}, "",
       "Vendor Ads video failed to show"},
  };
  for (const Case& c : cases) {
    Fresh();
    // A row written {} holds null and keeps the default behaviour.
    if (!c.sandbox.is_null()) AdSandbox::Apply(c.sandbox);
    OpenPage();
    // Presses all but the last, with a second after each for its load to answer. A single-entry
    // row skips the loop: 0 + 1 is not below 1.
    for (size_t i = 0; i + 1 < c.presses.size(); ++i) {
      (page().*c.presses[i])();
      Seconds(1);
    }
    const size_t log = LogSink::Count();
    // Taken after the preparing presses, so an advert found from here on belongs to the button
    // under test.
    const int64_t since = ServiceEvents::Next();
    (page().*c.presses.back())();
    Seconds(0.5);
    EXPECT_TRUE(Logged(log, std::string("---- ") + c.name));
    EXPECT_EQ(Shown(since), c.shown) << c.name << " " << c.sandbox.dump();
    const auto toasts = Toasts(log);
    if (c.toast) {
      // Comparing the whole list also rejects a second toast, such as one from a fall-back that
      // this page must not take.
      EXPECT_EQ(toasts, std::vector<std::string>{c.toast}) << c.name;
    } else {
      EXPECT_TRUE(toasts.empty()) << c.name << ": " << ::testing::PrintToString(toasts);
    }
    // Lets an opened advert close before the next row tears everything down.
    Seconds(3);
  }
}

TEST_F(AdsCheckPage, ValidateAsksIronSourceAndBackOpensTheMenu) {
  OpenPage();
  const int64_t since = ServiceEvents::Next();
  page().IronSourceValidate();
  // Checked without stepping the world, so the call has to be made within the press itself.
  EXPECT_EQ(Count(since, "ironsource", "call", "validate"), 1);
  GameObject* back = world->Find("BackClick");
  ASSERT_TRUE(back);
  back->GetComponent<Button>()->Click();
  // The click asks for the menu; these steps give the scene change time to happen.
  Step(3);
  EXPECT_EQ(scene(), "MainMenu");
}

TEST_F(AdsCheckPage, FullScreenSwitchesOffThenOnOnlyOnTheFirstStart) {
  // The fixture stores 1 here to keep the toggle out of other tests; 0 brings back the very first
  // start.
  SavedState::SetInt("EnableFullScreen", 0);
  // Two controllers one after the other stand for two starts sharing the same saved state. The
  // first finds 0 and switches; the second finds the 1 that the first left and must do nothing.
  for (int start = 0; start < 2; ++start) {
    const int64_t since = ServiceEvents::Next();
    GameObject& go = world->CreateGameObject("FullScreen" + std::to_string(start));
    go.AddComponent<FullScreenController>();
    Seconds(0.5);
    std::vector<bool> switches;
    for (const auto& e : ServiceEvents::Since(since))
      if (e.value("kind", "") == "fullscreen") switches.push_back(e["on"].get<bool>());
    EXPECT_EQ(switches, start == 0 ? std::vector<bool>{false} : std::vector<bool>{}) << "start " << start;
    Seconds(0.6);
    // The list is read again from the same cursor, so it holds the whole history: {false} after
    // 0.5 s, then {false, true} after 1.1 s.
    switches.clear();
    for (const auto& e : ServiceEvents::Since(since))
      if (e.value("kind", "") == "fullscreen") switches.push_back(e["on"].get<bool>());
    EXPECT_EQ(switches, start == 0 ? (std::vector<bool>{false, true}) : std::vector<bool>{}) << "start " << start;
    EXPECT_EQ(SavedState::GetInt("EnableFullScreen", 0), 1);
  }
  EXPECT_TRUE(Screen::fullScreen());
  // The screen mode outlives the controllers, so it is put back for the tests that follow.
  Screen::SetFullScreen(false);
}

}  // namespace
}  // namespace kestrel::testing
