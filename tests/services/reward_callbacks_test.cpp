// Every reward route: which amount is credited, whether the coins pop-up opens and with which
// words; the pop-up's close delay and its watch-again video.
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "services/ad_fixture.h"

namespace kestrel::testing {
namespace {

using Desc = AdManager::RewardDescType;
using Kind = AdManager::RewardType;

class RewardCallbacks : public AdFixture {
 protected:
  CoinsAddedPopUp& popUp() { return *CoinsAddedPopUp::instance; }
  bool popUpOpen() { return CoinsAddedPopUp::instance && popUp().gameObject().activeSelf(); }
  // A missing text gives a marker that matches no expected wording, so the comparison fails
  // without a null access.
  std::string line(const Ref<Text>& t) { return t ? t->text : "<none>"; }
};

// The coins are credited in every case. The kind decides whether the pop-up opens and the
// description picks its words: WatchVideo gives its thanks with Coins, yet with WatchVideoAgain no
// pop-up opens at all.
TEST_F(RewardCallbacks, AddCoinsCreditsAndOpensThePopUpWithTheWording) {
  struct Case {
    int coins;
    Desc desc;
    Kind kind;
    bool popUp;
    const char* thanks;  // nullptr: left as it was
  } cases[] = {
      {50, Desc::Sharing, Kind::Coins, true, "Thank you for Sharing!"},
      {250, Desc::WatchVideo, Kind::Coins, true, "Thank you for Watching!"},
      {70, Desc::Rating, Kind::Coins, true, "Thank you for Rating!"},
      {30, Desc::Notification, Kind::Coins, true, ""},
      {30, Desc::Other, Kind::Coins, true, ""},
      {250, Desc::WelcomeGift, Kind::Coins, true, nullptr},
      {200, Desc::WelcomeGift, Kind::WelcomeGift, false, nullptr},
      {200, Desc::WatchVideo, Kind::WatchVideoAgain, false, nullptr},
  };
  for (const Case& c : cases) {
    Fresh();
    StartAds();
    ASSERT_TRUE(CallbacksController::instance && CoinsAddedPopUp::instance);
    // The marker separates a text that was cleared, as for Notification, from one that was left
    // alone, as for WelcomeGift.
    popUp().Desc->text = "before";
    CallbacksController::instance->AddCoins(c.coins, c.desc, c.kind);
    EXPECT_EQ(Coins(), c.coins);
    EXPECT_EQ(popUpOpen(), c.popUp) << c.coins;
    if (c.popUp) {
      EXPECT_EQ(line(popUp().Desc), c.thanks ? c.thanks : "before");
      EXPECT_EQ(line(popUp().RewardDesc), "Your reward " + std::to_string(c.coins) + " Coins");
    }
  }
}

// Coins is the only kind here that pays the given amount, and only for a completed video. The
// other kinds finish their video without a credit or a pop-up.
TEST_F(RewardCallbacks, VideoRewardsPayByTheirTypeAndOnlyWhenWatched) {
  struct Case {
    Kind kind;
    const char* outcome;
    int paid;
    bool popUp;
  } cases[] = {
      {Kind::Coins, "complete", 100, true},   {Kind::Coins, "skip", 0, false},
      {Kind::Coins, "fail", 0, false},        {Kind::DoubleCoins, "complete", 0, false},
      {Kind::Resume, "complete", 0, false},   {Kind::WatchVideoAgain, "complete", 0, false},
  };
  for (const Case& c : cases) {
    Fresh();
    // The outcome is set before StartAds, so it is in place when the networks start.
    AdSandbox::ApplyTo(AdNetwork::ironsource, {{"videoOutcome", c.outcome}});
    StartAds();
    // The list has a single entry, so the index is put back to 0 to point at it.
    manager().RotationVideoAdsList = {1};
    manager().AdIndexAtVideoRAdsList = 0;
    manager().ShowRewardVideo(100, c.kind);
    Seconds(3);
    EXPECT_EQ(Coins(), c.paid) << EnumName(c.kind) << " " << c.outcome;
    EXPECT_EQ(popUpOpen(), c.popUp);
  }
}

// At most one request waits for an answer at a time. A new request takes the place of the old one,
// and the first report uses it up.
TEST_F(RewardCallbacks, AReplacedCallbackIsNeverCalledAndAnAnsweredRequestPaysNoMore) {
  // Neither network has a video to offer, so no real playback can answer and the test sends the
  // reports itself.
  AdSandbox::ApplyTo(AdNetwork::ironsource, {{"videoFill", false}});
  AdSandbox::ApplyTo(AdNetwork::admob, {{"videoFill", false}});
  StartAds();
  manager().RotationVideoAdsList = {1};
  int first = 0, second = 0;
  // Nothing to show: the first callback waits, then the next request replaces it.
  manager().ShowRewardVideoWithCallback([&](bool) { ++first; });
  manager().AdIndexAtVideoRAdsList = 0;
  // A true answer adds 1 and a false one 100, so a total of 1 means exactly one call, and with
  // true.
  manager().ShowRewardVideoWithCallback([&](bool r) { second += r ? 1 : 100; });
  manager().VideoWatchedSuccessfully(true);
  manager().VideoWatchedSuccessfully(true);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // A coin video answered once pays once, whatever reports follow.
  manager().ShowRewardVideo(300, Kind::Coins);
  manager().VideoWatchedSuccessfully(true);
  // The request was used up by the first report, so the balance stays at 300 and does not become
  // 600.
  manager().VideoWatchedSuccessfully(true);
  EXPECT_EQ(Coins(), 300);
}

// The arguments are the wait in seconds, the amount and the description, which still selects the
// pop-up's wording after the wait.
TEST_F(RewardCallbacks, AddCoinsWithDelayPaysAfterItsWait) {
  StartAds();
  manager().AddCoinsWithDelay(2, 70, Desc::Rating);
  Seconds(1.9);
  EXPECT_EQ(Coins(), 0);
  Seconds(0.2);
  EXPECT_EQ(Coins(), 70);
  ASSERT_TRUE(popUpOpen());
  EXPECT_EQ(line(popUp().Desc), "Thank you for Rating!");
}

// Before its delay is over the close button is scaled to almost nothing, and even a direct click
// does nothing. After 0.8 s more it is near full size, with a tolerance for the end of its
// animation.
TEST_F(RewardCallbacks, ThePopUpsCloseButtonWaitsTwoAndAHalfSeconds) {
  StartAds();
  CallbacksController::instance->AddCoins(50, Desc::Sharing, Kind::Coins);
  GameObject* close = popUp().CloseBtn.get();
  ASSERT_TRUE(close);
  Seconds(2.4);
  close->GetComponent<Button>()->Click();
  Step();
  EXPECT_TRUE(popUpOpen()) << "closed before 2.5 s";
  EXPECT_LT(close->transform().localScale().x, 0.01f);
  Seconds(0.8);
  EXPECT_NEAR(close->transform().localScale().x, 1, 0.05f);
  close->GetComponent<Button>()->Click();
  Step();
  EXPECT_FALSE(popUpOpen());
}

// The pop-up is opened by a first reward of 50. A completed video adds 500 for a total of 550 and
// closes it; a skipped one leaves the 50 and the open pop-up, so the player can try again.
TEST_F(RewardCallbacks, TheWatchAgainVideoPaysWithTwoToastsOrLeavesThePopUpOpen) {
  for (const char* outcome : {"skip", "complete"}) {
    Fresh();
    AdSandbox::ApplyTo(AdNetwork::ironsource, {{"videoOutcome", outcome}});
    StartAds();
    manager().RewardToWatchAnotherVideo = 500;
    manager().RotationVideoAdsList = {1};
    manager().AdIndexAtVideoRAdsList = 0;
    CallbacksController::instance->AddCoins(50, Desc::Sharing, Kind::Coins);
    // Taken after the first reward, so only toasts caused by the second video are compared.
    const size_t log = LogSink::Count();
    popUp().WatchVideoClick();
    Seconds(3);
    const bool watched = std::string(outcome) == "complete";
    EXPECT_EQ(Coins(), watched ? 550 : 50) << outcome;
    EXPECT_EQ(popUpOpen(), !watched) << outcome;
    if (watched) {
      // Two toasts are expected, and they differ only in the capital C. Changing either wording
      // breaks this comparison.
      EXPECT_EQ(Toasts(log), (std::vector<std::string>{"500 coins added successfully", "500 Coins added successfully"}));
    } else {
      EXPECT_TRUE(Toasts(log).empty());
    }
  }
}

}  // namespace
}  // namespace kestrel::testing

namespace kestrel::testing {
namespace {

// The social actions: the page or share each opens, the saved flag, and the reward 2 s later.
TEST_F(RewardCallbacks, SocialActionsOpenTheirPageSetTheirFlagAndPayLater) {
  struct Case {
    // A pointer to the manager's method lets one loop run all five actions, as each takes only the
    // amount of coins.
    void (AdManager::*action)(int);
    int coins;
    const char* savedKey;  // nullptr: none
    const char* kind;      // the services event the action makes
  } cases[] = {
      {&AdManager::FBLike, 300, "FacebookUsed", "open_url"},
      {&AdManager::TwitterFollow, 0, "TwitterUsed", "open_url"},
      {&AdManager::YoutubeSubscribe, 150, "YoutubeUsed", "open_url"},
      {&AdManager::InstagramFollow, 150, "InstagramUsed", "open_url"},
      {&AdManager::FacebookShare, 200, nullptr, "share"},
  };
  for (const Case& c : cases) {
    Fresh();
    StartAds();
    const int64_t since = ServiceEvents::Next();
    (manager().*c.action)(c.coins);
    int events = 0;
    // Only events of the expected kind are counted, so an action may record others without
    // failing.
    for (const auto& e : ServiceEvents::Since(since))
      if (e.value("kind", "") == c.kind) ++events;
    EXPECT_EQ(events, 1) << c.kind;
    if (c.savedKey) {
      // The flag is checked before any time passes, so it does not depend on the reward.
      EXPECT_EQ(SavedState::GetString(c.savedKey, ""), "true");
    }
    Seconds(1.9);
    EXPECT_EQ(Coins(), 0);
    Seconds(0.2);
    EXPECT_EQ(Coins(), c.coins);
    // TwitterFollow is run with 0 coins: its page and flag work as for the others, but no pop-up
    // opens.
    EXPECT_EQ(popUpOpen(), c.coins > 0);
    if (c.coins > 0) {
      // Likes, follows and subscriptions use the sharing words too, as all of these rewards carry
      // the same description.
      EXPECT_EQ(line(popUp().Desc), "Thank you for Sharing!");
    }
  }
  const int64_t since = ServiceEvents::Next();
  // Runs on the manager of the last case. It must record a single event, whose value is the text
  // "2" and not a number.
  manager().ShareIT();
  const auto shared = ServiceEvents::Since(since);
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].value("value", ""), "2");
}

}  // namespace
}  // namespace kestrel::testing
