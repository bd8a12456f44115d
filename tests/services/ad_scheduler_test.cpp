// AdManager's advert half: both rotations, the spacing between interstitials counted from
// the attempt, what each page asks for, and the level-end pop-ups.
#include <gtest/gtest.h>

#include <vector>

#include "services/ad_fixture.h"

namespace kestrel::testing {
namespace {

class AdScheduler : public AdFixture {};

TEST_F(AdScheduler, RotationStepsSkipZeroEntriesTryingAtMostThree) {
  struct Case {
    std::vector<int> list;
    std::vector<int> positions;  // after SetInitialAdIndex, then after each ShowAd
    bool allActivated;           // every ShowAd finds a network code
  } cases[] = {
      {{1, 0, 3}, {0, 2, 0, 2}, true},
      {{0, 0, 0}, {2, 2, 2}, false},  // three tries, then it stays on a 0 entry
      {{0, 2}, {1, 1, 1}, true},
      {{2, 0, 0, 0, 1}, {0, 3, 4, 0}, false},  // three tries end on a 0 entry, the next step goes on
      {{3}, {0, 0}, true},
  };
  for (const Case& c : cases) {
    Fresh();
    StartAds();
    manager().AdDelay = 0;
    manager().RotationAdsList = c.list;
    manager().SetInitialAdIndex();
    std::vector<int> seen{manager().AdIndexAtRAdsList};
    const size_t log = LogSink::Count();
    for (size_t i = 1; i < c.positions.size(); ++i) {
      manager().ShowAd();
      seen.push_back(manager().AdIndexAtRAdsList);
      Seconds(3);  // any advert shown closes
    }
    EXPECT_EQ(seen, c.positions) << ::testing::PrintToString(c.list);
    EXPECT_EQ(Logged(log, "----------- Ads Not Activated"), !c.allActivated) << ::testing::PrintToString(c.list);
  }
}

TEST_F(AdScheduler, ShowAdKeepsAdDelayFromTheLastAttempt) {
  StartAds();
  AdManager& m = manager();
  m.RotationAdsList = {0, 0, 0};  // attempts count even when no network is on
  m.SetInitialAdIndex();
  m.AdDelay = 90;
  m.LastAdShownTime = -90;
  struct Step {
    double wait;      // seconds before this ShowAd
    bool attempted;   // passed the spacing check
  } steps[] = {{0, true}, {60, false}, {31, true}, {89, false}, {2, true}};
  double lastAttempt = 0;
  for (const Step& s : steps) {
    Seconds(s.wait);
    const size_t log = LogSink::Count();
    m.ShowAd();
    EXPECT_EQ(Logged(log, "------- Wait for addelay or Ads Not Activated"), !s.attempted) << "after " << s.wait;
    if (s.attempted) lastAttempt = Time::time();
    EXPECT_NEAR(m.LastAdShownTime, lastAttempt, 1e-3);
  }
}

TEST_F(AdScheduler, RequestAdWaitsHalfTheRemainingSpacing) {
  StartAds();
  AdManager& m = manager();
  m.RotationAdsList = {1};
  m.SetInitialAdIndex();
  m.AdDelay = 20;
  m.LastAdShownTime = static_cast<float>(Time::time());
  const int64_t since = ServiceEvents::Next();
  m.RequestAd();
  m.RequestAd();  // cancels the first delayed request
  Seconds(9.9);
  EXPECT_EQ(Count(since, "ironsource", "call", "load", "interstitial"), 0);
  Seconds(0.3);
  EXPECT_EQ(Count(since, "ironsource", "call", "load", "interstitial"), 1);
}

TEST_F(AdScheduler, EachPageAsksForWhatItsSwitchesSay) {
  // AdInPages positions: 1 level selection (2), 2 shops (3), 3 level complete (4),
  // 4 continue offer (5), 5 level fail (6).
  struct Case {
    AdManager::PageType page;
    std::array<int, 6> pages;
    bool preloads;   // an interstitial load is asked for
    bool shows;      // an interstitial is shown after the page's delay
  } cases[] = {
      {AdManager::PageType::Menu, {1, 2, 0, 0, 0, 0}, true, false},
      {AdManager::PageType::Menu, {1, 0, 3, 0, 0, 0}, true, false},
      {AdManager::PageType::Menu, {1, 0, 0, 4, 0, 6}, false, false},
      {AdManager::PageType::LvlSelection, {1, 2, 0, 0, 0, 0}, false, true},
      {AdManager::PageType::LvlSelection, {1, 0, 3, 0, 0, 0}, false, false},
      {AdManager::PageType::Upgrade, {1, 0, 3, 0, 0, 0}, false, true},
      {AdManager::PageType::UpgradeGun, {1, 2, 0, 0, 0, 0}, false, false},
      {AdManager::PageType::InGame, {1, 0, 0, 4, 0, 0}, true, false},
      {AdManager::PageType::InGame, {1, 0, 0, 0, 5, 0}, true, false},
      {AdManager::PageType::InGame, {1, 2, 3, 0, 0, 0}, false, false},
      {AdManager::PageType::LC, {1, 0, 0, 4, 0, 6}, false, true},
      {AdManager::PageType::LC, {1, 0, 0, 0, 0, 6}, false, false},
      {AdManager::PageType::LF, {1, 0, 0, 4, 0, 6}, false, true},
      {AdManager::PageType::LF, {1, 0, 0, 4, 0, 0}, false, false},
      {AdManager::PageType::PreLF, {1, 0, 0, 0, 5, 0}, false, true},
  };
  for (const Case& c : cases) {
    Fresh();
    StartAds();
    AdManager& m = manager();
    m.AdInPages = c.pages;
    // AdMob's turn (it is asked to pre-load only from position 1 of a longer list).
    m.RotationAdsList = {1, 2};
    m.SetInitialAdIndex();
    m.AdIndexAtRAdsList = 1;
    ads().RequestAdmobInterstitial();  // something to show
    Seconds(1);
    const int64_t since = ServiceEvents::Next();
    const size_t log = LogSink::Count();
    m.RunActions(c.page, 1, 0);
    Seconds(2.2);  // past every page delay
    const char* name = EnumName(c.page);
    EXPECT_EQ(Logged(log, "----------  Admob RequestInterstitial Ad 11111111"), c.preloads) << name;
    EXPECT_EQ(Shown(since) == "admob", c.shows) << name << " " << ::testing::PrintToString(c.pages);
    Seconds(3);
  }
}

TEST_F(AdScheduler, LevelEndOffersTheRatePopUpBeforeTheShareOne) {
  struct Case {
    std::vector<int> rateLevels, shareLevels;
    const char* isRated;
    int level;
    const char* scheduled;  // "ShowRatePopUp", "ShowSharePopUp" or ""
  } cases[] = {
      {{5}, {5}, "false", 5, "ShowRatePopUp"},
      {{5}, {5}, "true", 5, "ShowSharePopUp"},
      {{3}, {5}, "false", 5, "ShowSharePopUp"},
      {{3}, {4}, "false", 5, ""},
  };
  for (const Case& c : cases) {
    Fresh();
    StartAds();
    AdManager& m = manager();
    m.RatingPopInLevels = c.rateLevels;
    m.SharingPopInLevels = c.shareLevels;
    SavedState::SetString("IsRated", c.isRated);
    const bool any = m.CheckAndDisplayPopUp(c.level);
    EXPECT_EQ(any, std::string(c.scheduled) != "");
    EXPECT_EQ(m.IsInvoking("ShowRatePopUp"), std::string(c.scheduled) == "ShowRatePopUp");
    EXPECT_EQ(m.IsInvoking("ShowSharePopUp"), std::string(c.scheduled) == "ShowSharePopUp");
  }
}

TEST_F(AdScheduler, LevelCompleteSubmitsOnlyAPositiveScore) {
  StartAds();
  size_t log = LogSink::Count();
  manager().RunActions(AdManager::PageType::LC, 5, 120);
  bool submitted = false;
  for (const LogLine& l : LogSink::Since(log))
    if (l.text.find("SubmitScoreToLB") != std::string::npos) submitted = true;
  EXPECT_TRUE(submitted);
  log = LogSink::Count();
  manager().RunActions(AdManager::PageType::LC, 5, 0);
  for (const LogLine& l : LogSink::Since(log)) EXPECT_EQ(l.text.find("SubmitScoreToLB"), std::string::npos);
}

}  // namespace
}  // namespace kestrel::testing
