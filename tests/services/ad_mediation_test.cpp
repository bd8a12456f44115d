// AdController over the three sandbox networks: every fall-back of the interstitial and
// reward-video chains, the AdMob retry, the destroyed interstitial, and outcomes that come
// late or twice.
#include <gtest/gtest.h>

#include <optional>

#include "services/ad_fixture.h"

namespace kestrel::testing {
namespace {

using Json = nlohmann::json;

// One flag for each network, saying whether it has an advert to give. A row written {false, true,
// true} leaves AdMob empty and the other two stocked.
struct Fills {
  bool admob, ironsource, vendor;
};

// Writes the same fill member to all three networks, so a row never mixes video and interstitial
// settings. `vendorFails` sets videoOutcome even when `video` is false, because the vendor's
// interstitial obeys that member too. Call it after Fresh, which resets the sandbox, and before
// StartAds, so that loads made during start-up already see the row's settings.
void SetFills(const Fills& f, bool video, bool vendorFails = false) {
  const char* key = video ? "videoFill" : "interstitialFill";
  // The inner braces make a JSON object with one member, here {"videoFill": true} or its
  // interstitial twin.
  AdSandbox::ApplyTo(AdNetwork::admob, {{key, f.admob}});
  AdSandbox::ApplyTo(AdNetwork::ironsource, {{key, f.ironsource}});
  AdSandbox::ApplyTo(AdNetwork::vendor, {{key, f.vendor}});
  if (vendorFails) AdSandbox::ApplyTo(AdNetwork::vendor, {{"videoOutcome", "fail"}});
}

class AdMediation : public AdFixture {};

// Each row stocks the networks, calls one entry point and checks which network opened. AdMob falls
// back to ironSource and then the vendor; ironSource falls back to AdMob and then the vendor. From
// the vendor the way on is a failed show: with fills {false, true, true} and a failing vendor,
// AdMob is passed over as empty and ironSource opens.
TEST_F(AdMediation, InterstitialChainsFallBackInTheirOrder) {
  struct Case {
    const char* entry;
    Fills fill;
    bool vendorFails;
    const char* shown;  // "" for nothing
  } cases[] = {
      {"admob", {true, true, true}, false, "admob"},
      {"admob", {false, true, true}, false, "ironsource"},
      {"admob", {false, false, true}, false, "vendor"},
      {"admob", {false, false, false}, false, ""},
      {"ironsource", {true, true, true}, false, "ironsource"},
      {"ironsource", {true, false, true}, false, "admob"},
      {"ironsource", {false, false, true}, false, "vendor"},
      {"ironsource", {false, false, false}, false, ""},
      {"vendor", {true, true, true}, false, "vendor"},
      // The vendor's failed show goes on to AdMob, else ironSource.
      {"vendor", {true, true, true}, true, "admob"},
      {"vendor", {false, true, true}, true, "ironsource"},
      {"vendor", {false, false, true}, true, ""},
  };
  for (const Case& c : cases) {
    Fresh();
    SetFills(c.fill, false, c.vendorFails);
    StartAds();
    ads().RequestAdmobInterstitial();
    ads().LoadIronSourceInterstitial();
    // Set by hand so that the rows ending at the vendor do not depend on what start-up left in the
    // switch.
    ads().IsEnableVendorInterstitial = true;
    Seconds(1);
    // Taken after the loads and right before the show, so Shown can find nothing but what the
    // entry point opened.
    const int64_t since = ServiceEvents::Next();
    const std::string entry = c.entry;
    if (entry == "admob") ads().ShowAdmobInterstitial();
    if (entry == "ironsource") ads().ShowIronSourceInterstitial();
    if (entry == "vendor") ads().ShowVendorAd();
    Seconds(0.5);
    EXPECT_EQ(Shown(since), c.shown) << c.entry << " fills " << c.fill.admob << c.fill.ironsource << c.fill.vendor
                                     << " vendor fails " << c.vendorFails;
    // With the half second above this makes 3.5 seconds, enough for a non-interactive advert to
    // close by itself. An overlay still open here would mean the close was lost.
    Seconds(3);
    EXPECT_FALSE(AdOverlay::isOpen());
  }
}

TEST_F(AdMediation, RewardVideoChainsFallBackReportOnceAndToastWhenEmpty) {
  struct Case {
    int turn;  // network code whose turn it is
    Fills fill;
    bool vendorFails;
    const char* shown;
    // Three states matter here: true and false are outcomes the callback received, and nullopt
    // means it was never called. The rows in which nothing opens are nullopt, not false; there the
    // toast is the answer.
    std::optional<bool> reported;
    // A null toast is a check as well: the row then demands that no toast at all appeared.
    const char* toast;
    bool vendorOff = false;  // the rotation names no vendor network
  } cases[] = {
      {2, {true, true, true}, false, "admob", true, nullptr},
      {2, {false, true, true}, false, "ironsource", true, nullptr},
      {2, {false, false, true}, false, "vendor", true, nullptr},
      {2, {false, false, false}, false, "", std::nullopt, "Video not ready to display"},  // the vendor's failure
      {1, {true, true, true}, false, "ironsource", true, nullptr},
      {1, {true, false, true}, false, "admob", true, nullptr},
      {1, {false, false, true}, false, "vendor", true, nullptr},
      {1, {false, false, false}, false, "", std::nullopt, "Video not ready to display"},
      {3, {true, true, true}, false, "vendor", true, nullptr},
      // A failed vendor video: ironSource first, then AdMob; the outcome comes from their close.
      {3, {true, true, true}, true, "ironsource", true, nullptr},
      {3, {true, false, true}, true, "admob", true, nullptr},
      {3, {false, false, true}, true, "", std::nullopt, "Video not ready to display"},
      {2, {false, false, false}, false, "", std::nullopt, "--------- Video not ready to display", true},
      {1, {false, false, false}, false, "", std::nullopt, "Video not ready to display", true},
  };
  for (const Case& c : cases) {
    Fresh();
    SetFills(c.fill, true, c.vendorFails);
    StartAds();
    manager().RunActions(AdManager::PageType::InGame, 1, 0);  // pre-loads the videos
    Seconds(1);
    const size_t log = LogSink::Count();
    const int64_t since = ServiceEvents::Next();
    // A one-entry rotation read from index 0 pins the turn to the network under test, whatever
    // start-up put there.
    manager().RotationVideoAdsList = {c.turn};
    manager().AdIndexAtVideoRAdsList = 0;
    if (c.vendorOff) ads().IsEnableVendorReward = false;
    // Counted apart from the outcome, because a second call with the same value would leave
    // `outcome` looking right.
    int calls = 0;
    std::optional<bool> outcome;
    manager().ShowRewardVideoWithCallback([&](bool rewarded) {
      ++calls;
      outcome = rewarded;
    });
    Seconds(3.5);
    const std::string what = "turn " + std::to_string(c.turn) + " fills " + std::to_string(c.fill.admob) +
                             std::to_string(c.fill.ironsource) + std::to_string(c.fill.vendor);
    EXPECT_EQ(Shown(since), c.shown) << what;
    EXPECT_EQ(outcome, c.reported) << what;
    EXPECT_LE(calls, 1) << what;
    // Toasted matches the whole text, so the turn 2 row with the vendor off, whose toast begins
    // with dashes, cannot pass on the plain "Video not ready to display".
    if (c.toast) {
      EXPECT_TRUE(Toasted(log, c.toast)) << what << " toasts: " << ::testing::PrintToString(Toasts(log));
    } else {
      EXPECT_TRUE(Toasts(log).empty()) << what;
    }
    // The request flag has to be down again both after a played video and after a chain that found
    // nothing.
    EXPECT_FALSE(ads().IsRewardVideoRequested) << what;
  }
}

TEST_F(AdMediation, AShowingVideoBlocksTheNextAndSkippedPaysFalse) {
  // With skip, the first video can pay nothing but false. The final list {false} therefore proves
  // both the value and that the blocked second show added no outcome of its own.
  AdSandbox::ApplyTo(AdNetwork::admob, {{"videoOutcome", "skip"}});
  StartAds();
  ads().RequestAdmobRewardBasedVideo();
  Seconds(1);
  std::vector<bool> outcomes;
  manager().RotationVideoAdsList = {2};
  manager().AdIndexAtVideoRAdsList = 0;
  manager().ShowRewardVideoWithCallback([&](bool r) { outcomes.push_back(r); });
  Seconds(0.2);
  // Both cursors are taken while the first video is open, so its own show call is left out and the
  // count of 0 speaks for the second request alone.
  const int64_t since = ServiceEvents::Next();
  const size_t log = LogSink::Count();
  ads().ShowAdmobRewardBasedVideo();
  EXPECT_EQ(Count(since, "admob", "call", "show"), 0);
  EXPECT_TRUE(Logged(log, "---- Admob reward video already showing so returning"));
  Seconds(3);
  EXPECT_EQ(outcomes, std::vector<bool>{false});
}

// The first request costs two loads, itself and one retry, and leaves RequestCount at 1 with the
// requested flag cleared, so that a later request can get through. That later request brings the
// total from 2 to 3; a renewed retry would have made it 4.
TEST_F(AdMediation, AFailedAdmobVideoLoadIsRetriedOnceUntilTheNextRequest) {
  AdSandbox::ApplyTo(AdNetwork::admob, {{"videoFill", false}});
  StartAds();
  // Taken after start-up, so loads made while the service layer started are not counted.
  const int64_t since = ServiceEvents::Next();
  ads().RequestAdmobRewardBasedVideo();
  Seconds(2);
  EXPECT_EQ(Count(since, "admob", "call", "load", "video"), 2) << "the request and one retry";
  EXPECT_EQ(ads().RequestCount, 1);
  EXPECT_FALSE(ads().IsRequestedAdmobRewardBasedVideo);
  // The scheduler asks again: one load, no second retry.
  ads().RequestAdmobRewardBasedVideo();
  Seconds(2);
  EXPECT_EQ(Count(since, "admob", "call", "load", "video"), 3);
}

TEST_F(AdMediation, AClosedAdmobInterstitialIsDestroyedAndTheNextRequestMakesANewOne) {
  StartAds();
  ads().RequestAdmobInterstitial();
  Seconds(1);
  size_t log = LogSink::Count();
  // A second request while an advert is ready must return early and keep the one it has.
  ads().RequestAdmobInterstitial();
  EXPECT_TRUE(Logged(log, "------ Admob Ad Ready Already(interstitial) so returning"));
  const int64_t since = ServiceEvents::Next();
  ads().ShowAdmobInterstitial();
  Seconds(3);
  EXPECT_EQ(Count(since, "admob", "event", "closed"), 1);
  EXPECT_EQ(Count(since, "admob", "call", "destroy"), 1);
  // An empty handle is what lets the next request past the "Ready Already" check. If the shown
  // advert were kept, the load line expected below would not be logged.
  EXPECT_FALSE(ads().AdmobInterstitial);
  log = LogSink::Count();
  ads().RequestAdmobInterstitial();
  EXPECT_TRUE(Logged(log, "---------- Admob RequestInterstitial Load ad call .."));
}

// Hostile or careless networks: every signal twice, or the reward after the close.
TEST_F(AdMediation, AnOutcomeIsReportedOnceAndALateRewardIsNotCounted) {
  struct Case {
    int turn;
    // Applied to all three networks, although the rotation gives the turn to one.
    Json set;
    // A list holds the number of reports as well as their value: a doubled signal that got through
    // would give {true, true}, and a late reward that got through would add a second entry after
    // false.
    std::vector<bool> expected;
  } cases[] = {
      {2, {{"repeatEvents", true}}, {true}},
      {1, {{"repeatEvents", true}}, {true}},
      {3, {{"repeatEvents", true}}, {true}},
      {1, {{"rewardAfterClose", true}}, {false}},
      {2, {{"rewardAfterClose", true}}, {false}},
      {1, {{"rewardAfterClose", true}, {"repeatEvents", true}}, {false}},
  };
  for (const Case& c : cases) {
    Fresh();
    for (AdNetwork n : {AdNetwork::admob, AdNetwork::ironsource, AdNetwork::vendor}) AdSandbox::ApplyTo(n, c.set);
    StartAds();
    manager().RunActions(AdManager::PageType::InGame, 1, 0);
    Seconds(1);
    manager().RotationVideoAdsList = {c.turn};
    manager().AdIndexAtVideoRAdsList = 0;
    std::vector<bool> outcomes;
    manager().ShowRewardVideoWithCallback([&](bool r) { outcomes.push_back(r); });
    Seconds(4);
    EXPECT_EQ(outcomes, c.expected) << "turn " << c.turn << " " << c.set.dump();
    // The next show starts clean: the late reward did not carry over.
    std::vector<bool> next;
    // The first show may have moved the index, so it is put back on the single entry.
    manager().AdIndexAtVideoRAdsList = 0;
    // Skipping makes false the right answer for the second show. A reward flag left over from the
    // first one would turn it into true and be caught below.
    AdSandbox::ApplyTo(AdNetwork::admob, {{"videoOutcome", "skip"}});
    AdSandbox::ApplyTo(AdNetwork::ironsource, {{"videoOutcome", "skip"}});
    AdSandbox::ApplyTo(AdNetwork::vendor, {{"videoOutcome", "skip"}});
    manager().RunActions(AdManager::PageType::InGame, 1, 0);
    Seconds(1);
    manager().ShowRewardVideoWithCallback([&](bool r) { next.push_back(r); });
    Seconds(4);
    EXPECT_EQ(next, std::vector<bool>{false}) << "turn " << c.turn << " " << c.set.dump();
  }
}

// The advert shown is AdMob's, yet the calls counted are ironSource's: the open overlay pauses the
// application, and that pause and its end must each be passed on exactly once.
TEST_F(AdMediation, TheApplicationPauseReachesIronSource) {
  StartAds();
  ads().RequestAdmobInterstitial();
  Seconds(1);
  const int64_t since = ServiceEvents::Next();
  ads().ShowAdmobInterstitial();
  Seconds(3);
  EXPECT_EQ(Count(since, "ironsource", "call", "pause"), 1);
  EXPECT_EQ(Count(since, "ironsource", "call", "resume"), 1);
}

}  // namespace
}  // namespace kestrel::testing
