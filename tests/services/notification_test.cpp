// Return notifications: the schedule arithmetic across starts, the queueing chain, text
// rotation and gifts, the opened notification's payout, and saved times across time zones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "notifications/notification_controller.h"
#include "platform/core/clock.h"
#include "platform/services/service_events.h"
#include "progress/game_enum.h"
#include "services/push_fake.h"
#include "services/service_fixture.h"
#include "social/coins_added_pop_up.h"

namespace kestrel::testing {
namespace {

using NC = NotificationController;

int Balance() { return SavedState::GetInt(GameEnum::totalCoins, 0); }

// Sets TZ for the test and puts the old one back.
class ScopedTimeZone {
 public:
  // The old value is copied into a string because the pointer from getenv may not survive the
  // setenv that follows.
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    Set(tz);
  }
  ~ScopedTimeZone() {
    if (old_)
      Set(old_->c_str());
    else {
      // TZ was not set before the test, so it is removed again instead of being given a value.
      unsetenv("TZ");
      tzset();
    }
  }
  // Static, so a test can move to another zone halfway through while its ScopedTimeZone object
  // still restores the zone from before the test. tzset makes the C library pick up the change.
  static void Set(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

// Runs the real controller against a fake push client and a held clock. Times are written as hours
// after T: Schedule(h) holds the clock at T + h and runs the scheduling, then Queued and SavedTime
// show what was posted and what was remembered.
class Notifications : public ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    PushService::ResetForTesting();
    auto fake = std::make_unique<FakePushClient>();
    // Ownership moves to PushService two lines down; this plain pointer stays behind so that tests
    // can steer the fake and read its requests. The client is installed before StartUp so that the
    // controller starts with it.
    push = fake.get();
    PushService::SetClient(std::move(fake));
    SavedState::SetString("IsGotWelcomeGift", "true");
    T = *Clock::ParseLocal("2027-03-01T12:00:00");
    StartUp();
    ASSERT_TRUE(NC::instance);
  }
  void TearDown() override {
    ServiceFixture::TearDown();
    PushService::ResetForTesting();
    Clock::Reset();
  }
  NC& nc() { return *NC::instance; }
  Clock::TimePoint At(double hours) const { return Clock::AddHours(T, hours); }
  void Now(double hours) { Clock::HoldAt(At(hours)); }
  // A new start of the controller's schedule (the saved state is kept, the run's state not).
  void Schedule(double nowHours) {
    Now(nowHours);
    // Only the recorded requests are dropped, so Queued shows this start alone while the saved
    // state carries over from the one before.
    push->requests.clear();
    nc().GetTimeNSetNotification();
  }
  std::vector<std::string> Queued() const {
    std::vector<std::string> out;
    for (const auto& r : push->requests) out.push_back(r["send_after"].get<std::string>());
    return out;
  }
  std::string SavedTime() const { return SavedState::GetString(NC::kNotificationTimeKey); }
  // The three lists run in parallel: entry i of each gives the text, the kind of reward and the
  // coins of one notification.
  void Texts(std::vector<std::string> texts, std::vector<NC::RewardType> kinds, std::vector<int> coins) {
    nc().LocalNotifications = std::move(texts);
    nc().RewardTypeList = std::move(kinds);
    nc().RewardCoins = std::move(coins);
  }

  FakePushClient* push = nullptr;
  Clock::TimePoint T;
};

// The hours left until the last queued notification decide how many to add. In the worked example
// 240 - 100 = 140 h are left, which count as 3 periods of 48, so 5 - 3 = 2 are added, at 240 + 48
// = 288 and at 336.
TEST_F(Notifications, ScheduleTopsTheSeriesUpFromTheLastQueuedOne) {
  struct Case {
    const char* name;
    std::optional<double> savedH;  // hours after T of the saved time; nullopt: first start
    double nowH;
    int total;
    int count;                   // NoOfNotificationsToSet
    // Counted from now plus the hours left, rounded to a whole number: 240 - 99.5 = 140.5 becomes
    // 140 and gives 239.5, while 240 - 98.5 = 141.5 becomes 142 and gives 240.5.
    std::optional<double> lastH;  // lasttime when a series is computed
    std::vector<double> queuedH;
  } cases[] = {
      {"first start, one", std::nullopt, 0, 1, 1, 0, {48}},
      {"first start, five", std::nullopt, 0, 5, 5, 0, {48, 96, 144, 192, 240}},
      {"10 h later: due within a period", 48, 10, 1, 0, std::nullopt, {}},
      {"60 h later: all past, full series from now", 48, 60, 1, 1, 60, {108}},
      {"worked example: T+100", 240, 100, 5, 2, 240, {288, 336}},
      {"exactly two periods left", 96, 0, 5, 3, 96, {144, 192, 240}},
      {"minutes after the first", 240, 0.1, 5, 0, 0.1 + 240, {}},
      {"half hour rounds to even (140)", 240, 99.5, 5, 2, 239.5, {287.5, 335.5}},
      {"half hour rounds to even (142)", 240, 98.5, 5, 2, 240.5, {288.5, 336.5}},
      {"more queued than the series: clamped to 0", 1000, 0, 5, 0, 232, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the case from empty saved state; otherwise the second first-start row would find the
    // first-time key left by the row before it. The welcome gift flag from SetUp is lost too and
    // is written again.
    SavedState::Close();
    SavedState::SetString("IsGotWelcomeGift", "true");
    if (c.savedH) {
      SavedState::SetString(NC::kFirstTimeKey, "false");
      SavedState::SetString(NC::kNotificationTimeKey, Clock::FormatStamp(At(*c.savedH)));
    }
    nc().TotalNotivationsCount = c.total;
    nc().duration = 48;
    // A start that finds the next one due within a period computes no series, so a count left over
    // from the previous row would be mistaken for its result.
    nc().NoOfNotificationsToSet = 0;
    Schedule(c.nowH);
    EXPECT_EQ(nc().NoOfNotificationsToSet, c.count);
    std::vector<std::string> want;
    for (double h : c.queuedH) want.push_back(Clock::HttpDate(At(h)));
    EXPECT_EQ(Queued(), want);
    // Where something was queued, the queued times already prove the starting point, as each is a
    // multiple of 48 h after it.
    if (c.lastH && c.queuedH.empty()) {
      EXPECT_EQ(Clock::FormatStamp(NC::lasttime), Clock::FormatStamp(At(*c.lastH)));
    }
    // The saved time is the last one queued, or stays as it was.
    double savedAfter = !c.queuedH.empty() ? c.queuedH.back() : c.savedH.value_or(c.nowH);
    EXPECT_EQ(SavedTime(), Clock::FormatStamp(At(savedAfter)));
    EXPECT_EQ(SavedState::GetString(NC::kFirstTimeKey), "false");
  }
}

// The same numbers as in the table, but here the saved time of 240 h comes from a real first start
// and not from the test.
TEST_F(Notifications, TheWorkedExampleAcrossTwoStarts) {
  nc().TotalNotivationsCount = 5;
  Schedule(0);
  ASSERT_EQ(Queued().size(), 5u);
  Schedule(100);
  EXPECT_EQ(Queued(), (std::vector<std::string>{Clock::HttpDate(At(288)), Clock::HttpDate(At(336))}));
  EXPECT_EQ(SavedTime(), Clock::FormatStamp(At(336)));
  for (const auto& r : push->requests) EXPECT_EQ(r["include_player_ids"], Json::array({"player-1"}));
}

TEST_F(Notifications, TheChainStopsAtAFailureAndKeepsTheLastQueuedTime) {
  nc().TotalNotivationsCount = 4;
  push->failPostNumber = 3;
  Schedule(0);
  // The refused third post is recorded as well, but only the two accepted ones count: the saved
  // time is 2 x 48 = 96 h, and the saved index 2 points at the next text to use.
  EXPECT_EQ(push->requests.size(), 3u);
  EXPECT_EQ(SavedTime(), Clock::FormatStamp(At(96)));
  EXPECT_EQ(SavedState::GetInt(NC::kLastUsedIdKey), 2);
  // The next start continues from there.
  push->failPostNumber = 0;
  // 95 h are left until the one at 96 h, so the series goes on at 96 + 48 = 144, the slot whose
  // post failed.
  Schedule(1);
  EXPECT_EQ(Queued().front(), Clock::HttpDate(At(144)));
}

TEST_F(Notifications, OneRequestIsInFlightAtATime) {
  nc().TotalNotivationsCount = 3;
  // The fake now holds each post in pending until Answer is called, so the chain can be watched
  // one step at a time.
  push->answerAtOnce = false;
  Schedule(0);
  ASSERT_EQ(push->pending.size(), 1u);
  nc().sendTestNotification(60);  // refused while the chain's post is out
  nc().SetNotification(2);
  EXPECT_EQ(push->requests.size(), 1u);
  // A successful answer makes the chain post its next request, so pending holds one again until
  // the third answer ends the series.
  push->Answer(true);
  ASSERT_EQ(push->pending.size(), 1u);
  push->Answer(true);
  push->Answer(true);
  EXPECT_TRUE(push->pending.empty());
  EXPECT_EQ(push->requests.size(), 3u);
  EXPECT_EQ(SavedTime(), Clock::FormatStamp(At(144)));
}

TEST_F(Notifications, WithoutAPushTokenNothingIsQueued) {
  push->knownDevice = false;
  size_t from = LogSink::Count();
  nc().TotalNotivationsCount = 2;
  Schedule(0);  // first start: the saved time is the start time
  EXPECT_TRUE(push->requests.empty());
  EXPECT_TRUE(Logged(from, "Error Device not recognised"));
  EXPECT_EQ(SavedTime(), Clock::FormatStamp(At(0)));
  Schedule(70);  // later start: the saved time stays
  EXPECT_TRUE(push->requests.empty());
  EXPECT_EQ(SavedTime(), Clock::FormatStamp(At(0)));
  // Giving up for lack of a token must also release the in-flight mark, or later sends would be
  // refused.
  EXPECT_FALSE(nc().requestInFlight());
}

TEST_F(Notifications, TextsRotateAcrossStartsAndGiftsTravelAsDecimalText) {
  // Only the second text carries a gift. The others must be posted without a data member at all,
  // not with zero coins.
  Texts({"a", "b", "c"}, {NC::RewardType::None, NC::RewardType::Coins, NC::RewardType::None}, {0, 500, 0});
  nc().TotalNotivationsCount = 4;
  Schedule(0);
  std::vector<std::string> texts;
  for (const auto& r : push->requests) texts.push_back(r["contents"]["en"]);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c", "a"}));
  EXPECT_FALSE(push->requests[0].contains("data"));
  EXPECT_EQ(push->requests[1]["data"], (Json{{"coins", "500"}}));
  // The saved index is the next text to use: four posts over three texts leave 4 mod 3 = 1.
  EXPECT_EQ(SavedState::GetInt(NC::kLastUsedIdKey), 1);
  Schedule(200);  // all past: next text is "b"
  EXPECT_EQ(push->requests.front()["contents"]["en"], "b");
  // A saved index beyond a shortened list starts over.
  SavedState::SetInt(NC::kLastUsedIdKey, 9);
  // The previous series ended at 200 + 4 x 48 = 392 h, so at 600 h all of it is past and a new one
  // is posted.
  Schedule(600);
  EXPECT_EQ(push->requests.front()["contents"]["en"], "a");
}

// The rows share one saved state on purpose: the second repeats the first one's id and must pay
// nothing. Coins are paid only for a plain non-negative decimal that fits an int, given as text or
// as a number.
TEST_F(Notifications, AnOpenedGiftPaysOnceAndOpensTheCoinsPopUp) {
  struct Case {
    const char* name;
    Json opened;
    int paid;
  } cases[] = {
      {"decimal text", {{"id", "n-1"}, {"data", {{"coins", "500"}}}}, 500},
      {"same id again", {{"id", "n-1"}, {"data", {{"coins", "500"}}}}, 0},
      {"not decimal", {{"id", "n-2"}, {"data", {{"coins", "5e2"}}}}, 0},
      {"negative", {{"id", "n-3"}, {"data", {{"coins", "-500"}}}}, 0},
      {"too big for int", {{"id", "n-4"}, {"data", {{"coins", "99999999999"}}}}, 0},
      {"no data", {{"id", "n-5"}}, 0},
      {"other keys only", {{"id", "n-6"}, {"data", {{"level", "3"}}}}, 0},
      {"number id, number coins", {{"id", 7}, {"data", {{"coins", 250}}}}, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pop-up from an earlier paying row is hidden first; otherwise a row that pays nothing
    // would still find it open.
    if (CoinsAddedPopUp::instance) CoinsAddedPopUp::instance->gameObject().SetActive(false);
    int before = Balance();
    PushService::Open(c.opened);
    EXPECT_EQ(Balance() - before, c.paid);
    bool popUp = CoinsAddedPopUp::instance && CoinsAddedPopUp::instance->gameObject().activeSelf();
    EXPECT_EQ(popUp, c.paid > 0);
  }
  // Only ids that paid are remembered, in order and each ended by a newline; the numeric id 7 is
  // stored as text.
  EXPECT_EQ(SavedState::GetString(NC::kPaidIdsKey), "n-1\n7\n");
}

TEST_F(Notifications, AnOpeningBeforeTheServiceLayerIsUpIsPaidWhenItIs) {
  world.reset();  // no controller: the opening is kept
  int before = Balance();
  PushService::Open(Json{{"id", "cold"}, {"data", {{"coins", "40"}}}});
  EXPECT_EQ(Balance(), before);
  // StartUp needs a world with its scenes registered, so they are set up again by hand. The
  // controller created there collects the kept opening and pays its 40 coins.
  world = std::make_unique<World>();
  world->scenes().Register(kStartupSceneName, kStartupSceneIndex, BuildStartupScene);
  world->scenes().Register("MainMenu", 1, [](World& w) { w.CreateGameObject("MenuRoot"); });
  StartUp();
  EXPECT_EQ(Balance(), before + 40);
  // Without an id a repeated opening could not be recognised, so it is rejected with an exception.
  EXPECT_THROW(PushService::Open(Json{{"data", {{"coins", "40"}}}}), std::invalid_argument);
}

TEST(NotificationClock, SavedTimesKeepTheirMomentAcrossTimeZonesAndDaylightSaving) {
  ScopedTimeZone london("Europe/London");
  // 27 March 2027 is the Saturday before the clocks go forward in London.
  auto start = *Clock::ParseLocal("2027-03-27T12:00:00");
  EXPECT_EQ(Clock::FormatStamp(start), "2027-03-27T12:00:00+00:00");
  // The 48 hours are elapsed time, not wall-clock time: the clocks go forward in between, so noon
  // becomes 13:00 at +01:00, which is still 12:00 GMT.
  auto due = Clock::AddHours(start, 48);
  std::string saved = Clock::FormatStamp(due);
  EXPECT_EQ(saved, "2027-03-29T13:00:00+01:00");
  EXPECT_EQ(Clock::HttpDate(due), "Mon, 29 Mar 2027 12:00:00 GMT");
  ScopedTimeZone::Set("America/New_York");
  // The offset in the stamp fixes the moment, so reading it under another zone gives the same time
  // point.
  EXPECT_EQ(Clock::ParseStamp(saved), due);
  EXPECT_EQ(Clock::FormatStamp(due), "2027-03-29T08:00:00-04:00");
  auto later = *Clock::ParseLocal("2027-03-27T18:00:00");  // New York, 22:00 UTC
  // The result is the first argument minus the second: from 22:00 UTC on the 27th to 12:00 UTC on
  // the 29th is 38 hours.
  EXPECT_DOUBLE_EQ(Clock::HoursBetween(due, later), 38.0);
  // Rejected in turn: no text, no offset, a day February 2027 does not have, a one-digit offset
  // hour, a space in place of the T, and month 13.
  for (const char* bad : {"", "2027-03-29T13:00:00", "2027-02-29T10:00:00+00:00", "2027-03-29T13:00:00+1:00",
                          "2027-03-29 13:00:00+01:00", "2027-13-01T00:00:00+00:00"})
    EXPECT_FALSE(Clock::ParseStamp(bad)) << bad;
  EXPECT_FALSE(Clock::ParseLocal("2027-03-27T24:00:00"));
  EXPECT_FALSE(Clock::ParseLocal("tomorrow"));
}

TEST_F(Notifications, AStartInAnotherTimeZoneSeesTheSameSchedule) {
  ScopedTimeZone london("Europe/London");
  // SetUp took T in the machine's own zone; it is set again here so that the hours count from noon
  // in London.
  T = *Clock::ParseLocal("2027-03-27T12:00:00");
  nc().TotalNotivationsCount = 1;
  Schedule(0);
  ASSERT_EQ(Queued(), std::vector<std::string>{"Mon, 29 Mar 2027 12:00:00 GMT"});
  ScopedTimeZone::Set("America/New_York");
  Schedule(10);  // h = 38: nothing
  EXPECT_TRUE(push->requests.empty());
  // The only one was due at 48 h, so at 50 h the series restarts from now: 50 + 48 = 98.
  Schedule(50);  // past: a full series from now
  EXPECT_EQ(Queued(), std::vector<std::string>{Clock::HttpDate(At(98))});
}

}  // namespace
}  // namespace kestrel::testing
