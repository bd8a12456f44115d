// The rate and share pages: stars, the two rate actions, the delayed rewards, the share page's
// late close button, the settings rate button's lock, and when the level end offers them.
#include <gtest/gtest.h>

#include "platform/services/clipboard.h"
#include "platform/ui/button.h"
#include "services/ad_fixture.h"
#include "social/rate_btn_handler.h"
#include "social/rate_page.h"
#include "social/share_page.h"

namespace kestrel::testing {
namespace {

class RateSharePages : public AdFixture {
 protected:
  RatePage& rate() { return *RatePage::instance; }
  SharePage& share() { return *SharePage::instance; }
  // A missing object counts as not shown, so the checks fail with a message and not with a null
  // access.
  static bool On(const Ref<GameObject>& go) { return go && go->activeSelf(); }
  int filled() {
    int n = 0;
    for (auto& s : rate().FillStars) n += On(s) ? 1 : 0;
    return n;
  }
  bool coinsPopUp() { return CoinsAddedPopUp::instance && CoinsAddedPopUp::instance->gameObject().activeSelf(); }
};

// The number of filled stars follows the highest tap, and the button follows the last one. Taps of
// 5 then 2 leave five stars filled but offer thanks, since 2 is below the limit of 4 for rating; 1
// then 5 offers rating.
TEST_F(RateSharePages, StarsFillUpToTheTapAndOfferRateOrThanks) {
  struct Case {
    std::vector<int> taps;
    int filled;
    bool rateBtn;
  } cases[] = {
      {{5, 2}, 5, false}, {{4}, 4, true}, {{3}, 3, false}, {{1, 5}, 5, true}, {{2, 4, 1}, 4, false},
  };
  StartAds();
  ASSERT_TRUE(RatePage::instance);
  for (const Case& c : cases) {
    manager().ShowRatePopUp();
    ASSERT_TRUE(rate().isShowing());
    // All cases share one world, so the stars of the previous case would still count if opening
    // did not clear them.
    EXPECT_EQ(filled(), 0) << "opening clears the stars";
    for (int t : c.taps) rate().StarClick(t);
    EXPECT_EQ(filled(), c.filled) << c.taps.size();
    EXPECT_EQ(On(rate().RateBtn), c.rateBtn);
    EXPECT_EQ(On(rate().ThankYouBtn), !c.rateBtn);
    rate().Close();
  }
}

// RateClick saves the flag, raises the success callback, closes the page and opens the link at
// once. Only the coins wait.
TEST_F(RateSharePages, RatingOpensTheStoreAndPaysTwoSecondsLater) {
  for (int coins : {0, 500}) {
    // Each amount gets a new start, since the flag and the coins of the first round would spoil
    // the second.
    Fresh();
    StartAds();
    manager().RateCoins = coins;
    int raised = 0;
    const int token = RatePage::SubscribeRateSuccess([&] { ++raised; });
    const int64_t since = ServiceEvents::Next();
    manager().ShowRatePopUp();
    rate().StarClick(4);
    rate().RateClick();
    // The callback refers to the local counter, so it has to be removed before that counter goes
    // out of scope.
    RatePage::UnsubscribeRateSuccess(token);
    EXPECT_EQ(SavedState::GetString("IsRated", ""), "true") << "written though no store page could open";
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(rate().isShowing());
    bool storeLink = false;
    // The whole record is searched, as the test asks only that the store link is among the events
    // and not that it stands alone.
    for (const auto& e : ServiceEvents::Since(since))
      storeLink |= e.value("kind", "") == "open_url" && e.value("url", "") == "market://details?id=" + AdManager::PackageId();
    EXPECT_TRUE(storeLink);
    // Nothing is paid at 1.9 s and everything at 2.1 s. With a reward of 0 the balance cannot show
    // the difference, so the closed pop-up is what proves that nothing was paid.
    Seconds(1.9);
    EXPECT_EQ(Coins(), 0);
    EXPECT_FALSE(coinsPopUp());
    Seconds(0.2);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(coinsPopUp(), coins > 0);
  }
}

// A low rating sets the same flag and raises the same callback as a high one, so the offer counts
// as done. Waiting 3 s goes past the 2 s reward delay and shows that no payment is on its way.
TEST_F(RateSharePages, ThankingMarksRatedAndPaysNothing) {
  StartAds();
  int raised = 0;
  const int token = RatePage::SubscribeRateSuccess([&] { ++raised; });
  manager().ShowRatePopUp();
  rate().StarClick(2);
  rate().ThankYouClick();
  RatePage::UnsubscribeRateSuccess(token);
  EXPECT_EQ(SavedState::GetString("IsRated", ""), "true");
  EXPECT_EQ(raised, 1);
  Seconds(3);
  EXPECT_EQ(Coins(), 0);
  EXPECT_FALSE(rate().isShowing());
}

TEST_F(RateSharePages, TheRateButtonLocksOnceRatedAndOnlyFailUnlocksIt) {
  StartAds();
  // The Button is added before the handler that works on it, and one frame runs before the button
  // is checked.
  auto makeButton = [&](const char* name) -> GameObject& {
    GameObject& go = world->CreateGameObject(name);
    go.AddComponent<Button>();
    go.AddComponent<RateBtnHandler>();
    Step();
    return go;
  };
  GameObject& before = makeButton("RateBefore");
  Button& b = *before.GetComponent<Button>();
  EXPECT_TRUE(b.interactable);
  b.onClick.Invoke();
  EXPECT_TRUE(rate().isShowing());
  rate().StarClick(5);
  rate().RateClick();
  EXPECT_FALSE(b.interactable) << "the success callback locks it";

  // This handler starts when the rating is already saved. It locks its button without hearing any
  // callback and binds no click.
  GameObject& after = makeButton("RateAfter");
  EXPECT_FALSE(after.GetComponent<Button>()->interactable);
  EXPECT_FALSE(after.GetComponent<RateBtnHandler>()->clickBound());
  EXPECT_EQ(after.GetComponent<Button>()->onClick.listenerCount(), 0u);

  // The saved flag is still set here, so unlocking depends on the call alone and not on the stored
  // state.
  after.GetComponent<RateBtnHandler>()->FailCallBack();
  EXPECT_TRUE(after.GetComponent<Button>()->interactable);
  // A disabled handler hears no more successes.
  after.SetActive(false);
  // Set by hand, so that only a success callback that is still heard could turn it off again.
  after.GetComponent<Button>()->interactable = true;
  RatePage::RaiseRateSuccess();
  EXPECT_TRUE(after.GetComponent<Button>()->interactable);
}

// Covers the page twice: first the close button on both sides of its delay, then a second opening
// that ends in a share.
TEST_F(RateSharePages, TheShareCloseButtonWaitsAndSharingPaysLater) {
  StartAds();
  manager().ShareCoins = 300;
  manager().ShowSharePopUp();
  ASSERT_TRUE(share().isShowing());
  GameObject* close = share().CloseBtn.get();
  ASSERT_TRUE(close);
  Seconds(2.4);
  EXPECT_FALSE(share().closeReady());
  // The click is sent while the button is not ready, and it must be ignored and not kept for
  // later.
  close->GetComponent<Button>()->Click();
  Step();
  EXPECT_TRUE(share().isShowing()) << "closed before 2.5 s";
  Seconds(0.8);
  EXPECT_TRUE(share().closeReady());
  close->GetComponent<Button>()->Click();
  Step();
  EXPECT_FALSE(share().isShowing());

  manager().ShowSharePopUp();
  EXPECT_FALSE(share().closeReady()) << "opening again hides it again";
  const int64_t since = ServiceEvents::Next();
  share().ShareClick();
  // The flag is saved at the click, about two seconds before the coins arrive.
  EXPECT_EQ(SavedState::GetString("IsFBShared", ""), "true");
  // On the desktop the share link goes to the clipboard, recorded as a share.
  const auto events = ServiceEvents::Since(since);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].value("kind", ""), "share");
  EXPECT_EQ(events[0].value("url", ""), manager().GameLink());
  EXPECT_EQ(Clipboard::LastText(), manager().GameLink());
  EXPECT_FALSE(share().isShowing());
  Seconds(1.9);
  EXPECT_EQ(Coins(), 0);
  Seconds(0.2);
  EXPECT_EQ(Coins(), 300);
}

// Level 3 is in both lists and level 4 only in the sharing list, which shows the order of the
// offers and that a finished offer is not made again.
TEST_F(RateSharePages, TheLevelEndOffersRateFirstThenShareUntilBothAreDone) {
  StartAds();
  AdManager& m = manager();
  m.RatingPopInLevels = {3};
  m.SharingPopInLevels = {3, 4};
  m.AdInPages = {0, 0, 0, 0, 0, 0};
  auto endLevel = [&](int level) {
    m.RunActions(AdManager::PageType::LC, level, 0);
    // The offer appears after the manager's own delay, and the extra 0.2 s leaves room for frame
    // steps.
    Seconds(m.PopUpDelayTime + 0.2);
  };
  endLevel(2);
  EXPECT_FALSE(rate().isShowing());
  EXPECT_FALSE(share().isShowing());
  endLevel(3);
  EXPECT_TRUE(rate().isShowing());
  EXPECT_FALSE(share().isShowing()) << "the rate offer wins";
  rate().StarClick(1);
  rate().ThankYouClick();
  // Thanking has saved the rating as done, so the same level now falls through to the share offer.
  endLevel(3);
  EXPECT_FALSE(rate().isShowing());
  EXPECT_TRUE(share().isShowing());
  share().ShareClick();
  // Nothing closes a page between these two calls, so one that opened for level 3 would still be
  // seen by the checks after level 4.
  endLevel(3);
  endLevel(4);
  EXPECT_FALSE(rate().isShowing());
  EXPECT_FALSE(share().isShowing());
}

}  // namespace
}  // namespace kestrel::testing
