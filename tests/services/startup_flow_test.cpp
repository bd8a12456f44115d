// The start-up flow: welcome gift on the very first start, the menu once the gift is claimed,
// the wait for the menu advert picture, "SessionCount", and the service layer kept across loads.
#include "ads/ad_manager.h"
#include "ads/service_canvas.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "service_fixture.h"
#include "social/welcome_gift_page.h"

namespace kestrel::testing {
namespace {

using StartupFlow = ServiceFixture;

TEST_F(StartupFlow, FirstStartShowsTheGiftAndClaimingPaysOnceThenOpensTheMenu) {
  StartUp();
  AdManager& ads = *AdManager::instance.get();
  EXPECT_EQ(SavedState::GetString("IsGotWelcomeGift"), "true") << "written before the page opens";
  EXPECT_EQ(SavedState::GetInt("SessionCount"), 1);
  EXPECT_TRUE(Active("/ServiceCanvas/WelcomeGiftPage"));
  Seconds(10);
  EXPECT_EQ(scene(), "Startup") << "the menu waits for the gift page";

  const int gift = ads.WelcomeGiftReward;
  ASSERT_GT(gift, 0);
  GameObject* amount = world->FindByPath("/ServiceCanvas/WelcomeGiftPage/PopUp/Amount");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->GetComponent<Text>()->text, std::to_string(gift)) << "the page says what the claim pays";
  GameObject* claim = world->FindByPath("/ServiceCanvas/WelcomeGiftPage/PopUp/ClaimBtn");
  ASSERT_NE(claim, nullptr);
  std::string error;
  ASSERT_TRUE(UI::Click(*claim, &error)) << error;
  Step();
  WelcomeGiftPage::instance->claimBtnClick();  // a second claim (stale click, driver) pays nothing
  EXPECT_FALSE(claim->GetComponent<Button>()->interactable);
  EXPECT_EQ(SavedState::GetInt("totalCoins"), gift);
  Step(2);
  EXPECT_EQ(scene(), "MainMenu") << "no configuration host: no picture to wait for";
  EXPECT_TRUE(ads.IsMenuLoaded);
  EXPECT_FALSE(Active("/ServiceCanvas/WelcomeGiftPage"));
  EXPECT_FALSE(Active("/ServiceCanvas/Loading")) << "hidden once the menu scene has loaded";
  // The service layer outlives the start-up scene.
  EXPECT_TRUE(AdManager::instance);
  EXPECT_TRUE(ServiceCanvas::instance);
  world->scenes().LoadScene("InGame");
  Step(2);
  EXPECT_EQ(AdManager::instance.get(), &ads);
  EXPECT_NE(ServiceCanvas::FindPage("WelcomeGiftPage"), nullptr);
}

// The wait for a picture that hangs is FetchFlow.ADeadHostOrAHangingPicture (a real host).
TEST_F(StartupFlow, LaterStartsCountTheSessionAndGoToTheMenuAtOnceWithoutAHost) {
  SavedState::SetString("IsGotWelcomeGift", "true");
  SavedState::SetInt("SessionCount", 4);
  StartUp();
  EXPECT_EQ(SavedState::GetInt("SessionCount"), 5);
  EXPECT_EQ(AdManager::instance->SessionCount, 4);
  EXPECT_FALSE(Active("/ServiceCanvas/WelcomeGiftPage"));
  Step(2);
  EXPECT_EQ(scene(), "MainMenu");
}

TEST_F(StartupFlow, SeveralPendingOpeningsOpenTheMenuOnceAndNoPictureEndsTheWait) {
  SavedState::SetString("IsGotWelcomeGift", "true");
  Net::settings().configHost = "https://config.invalid";
  StartUp();
  AdManager& ads = *AdManager::instance.get();
  // The unresolvable host's failure may answer at any frame from here: before or after the
  // call below, the menu opens once.
  const size_t from = LogSink::Count();
  ads.OpenMenuScene(1, true);
  Seconds(0.5);
  // Known now that no picture can come: the menu opens without waiting out the 8 seconds.
  ads.MenuAdUnavailable();
  Step(2);
  EXPECT_EQ(scene(), "MainMenu");
  ASSERT_TRUE(SettleNetwork());
  Seconds(9);
  EXPECT_EQ(scene(), "MainMenu");
  int opened = 0;
  for (const LogLine& l : LogSink::Since(from)) opened += l.text == "-------- CallToOpenMenuScene IsFromXml=True";
  EXPECT_EQ(opened, 1) << "the later routines do nothing";
}

TEST_F(StartupFlow, RotationStepsSkipZerosAndGiveUpAfterThreeTries) {
  StartUp();
  AdManager& ads = *AdManager::instance.get();
  struct Case {
    std::vector<int> list;
    std::vector<int> positions;  // after SetInitialAdIndex, then after each further step
  } cases[] = {{{1, 0, 3}, {0, 2, 0}}, {{0, 0, 0}, {2, 2, 2}}, {{2}, {0, 0}}, {{0, 5, 0, 0}, {1, 0}}};
  for (const Case& c : cases) {
    ads.RotationAdsList = c.list;
    ads.SetInitialAdIndex();
    std::vector<int> seen{ads.AdIndexAtRAdsList};
    for (size_t i = 1; i < c.positions.size(); ++i) {
      ads.RotationAdCheckCount = 0;
      ads.setNextInterstitialAdIndex();
      seen.push_back(ads.AdIndexAtRAdsList);
    }
    EXPECT_EQ(seen, c.positions) << ::testing::PrintToString(c.list);
  }
}

}  // namespace
}  // namespace kestrel::testing
