// The sandbox ad networks: what each raises, in which order, for each behaviour setting;
// the overlay pauses the game while it is open; bad settings change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/world.h"
#include "platform/services/ad_overlay.h"
#include "platform/services/ad_sandbox.h"
#include "platform/services/admob_sandbox.h"
#include "platform/services/ironsource_sandbox.h"
#include "platform/services/service_events.h"
#include "platform/services/vendor_ads_sandbox.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"

namespace kestrel {
namespace {

// Works on the sandbox networks directly, without the service layer, and moves time by stepping a
// bare World. The networks, the pause flag and the event log are shared by the whole process,
// which is why they are reset around each test. The table tests also call SetUp between rows; that
// resets the networks but keeps the same `world`.
class AdSandboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AdSandbox::Reset();
    AdSandbox::SetInteractive(false);
    admob::RewardBasedVideoAd::Instance().Reset();
    ironsource::Reset();
    vendor_ads::Reset();
    Application::SetPaused(false);
    // Cleared last, so nothing recorded by the resets stays in the log. Tests may then read events
    // from 0.
    ServiceEvents::Clear();
  }
  void TearDown() override {
    AdSandbox::Reset();
    Application::SetPaused(false);
  }
  // Turns seconds into whole steps of 1/60 s, rounded to the nearest: 0.9 gives 54 steps and 0.05
  // gives 3. Without the added 0.5 the cast would drop a step whenever the product fell just below
  // a whole number.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.Step(1.0 / 60);
  }
  // Names of the events (not calls) of `network` recorded since `since`.
  static std::vector<std::string> Events(const char* network, int64_t since) {
    std::vector<std::string> out;
    for (const auto& e : ServiceEvents::Since(since))
      if (e.value("kind", "") == "ad" && e.value("network", "") == network && e.contains("event")) {
        // The detail is joined to the name so that one string list can check both, as in
        // "result:finished" or "availability_changed:no".
        std::string name = e["event"];
        if (e.contains("value")) name += ":" + e["value"].get<std::string>();
        if (e.contains("available")) name += e["available"].get<bool>() ? ":yes" : ":no";
        out.push_back(name);
      }
    return out;
  }
  World world;
};

using Names = std::vector<std::string>;

// A page of the game that counts the back presses it sees.
class BackWatcher : public Component {
  KESTREL_COMPONENT(BackWatcher)
 public:
  int seen = 0;
  // A press held over several steps must count once; the closing check for exactly 1 in the back
  // key test relies on it.
  void Update() override { seen += Input::GetKeyDown(KeyCode::Escape) ? 1 : 0; }
};

// An unsupported network fails its load even when it has fill, so the third row ends like the
// second.
TEST_F(AdSandboxTest, LoadsAnswerAfterTheirTimeWithFillOrFailure) {
  struct Case {
    bool supported, fill;
    const char* expected;
  } cases[] = {{true, true, "loaded"}, {true, false, "failed_to_load"}, {false, true, "failed_to_load"}};
  for (const Case& c : cases) {
    SetUp();
    AdSandbox::ApplyTo(AdNetwork::admob, {{"supported", c.supported}, {"interstitialFill", c.fill}, {"loadSeconds", 1.0}});
    admob::InterstitialAd ad("unit");
    int loaded = 0, failed = 0;
    ad.OnAdLoaded = [&] { ++loaded; };
    ad.OnAdFailedToLoad = [&](const std::string&) { ++failed; };
    ad.LoadAd({});
    // The answer is due at 1.0 s. This stops at 54 steps, before it, and the next run goes on to
    // 66 steps, past it, so the answer is bracketed from both sides.
    Run(0.9);
    EXPECT_EQ(loaded + failed, 0) << "answered before loadSeconds";
    Run(0.2);
    EXPECT_EQ(Events("admob", 0), Names{c.expected});
    EXPECT_EQ(ad.IsLoaded(), c.supported && c.fill);
    // The sum catches an advert that raises both callbacks or the same one twice.
    EXPECT_EQ(loaded + failed, 1);
  }
}

// After a show: the events each network raises, in order, by what the viewer does.
TEST_F(AdSandboxTest, RewardVideoEventsComeInTheNetworksOrder) {
  struct Case {
    const char* network;
    nlohmann::json set;
    Names expected;
  } cases[] = {
      {"admob", {}, {"opened", "started", "rewarded", "closed"}},
      {"admob", {{"videoOutcome", "skip"}}, {"opened", "started", "closed"}},
      {"admob", {{"videoOutcome", "fail"}}, {"opened", "closed"}},
      {"admob", {{"rewardAfterClose", true}}, {"opened", "started", "closed", "rewarded"}},
      {"ironsource", {}, {"opened", "started", "ended", "rewarded", "closed", "availability_changed:no", "availability_changed:yes"}},
      {"ironsource", {{"videoOutcome", "skip"}}, {"opened", "started", "closed", "availability_changed:no", "availability_changed:yes"}},
      {"ironsource", {{"videoOutcome", "fail"}}, {"show_failed", "availability_changed:no", "availability_changed:yes"}},
      {"ironsource", {{"rewardAfterClose", true}},
       {"opened", "started", "ended", "closed", "availability_changed:no", "rewarded", "availability_changed:yes"}},
      {"vendor", {}, {"started", "result:finished"}},
      {"vendor", {{"videoOutcome", "skip"}}, {"started", "result:skipped"}},
      {"vendor", {{"videoOutcome", "fail"}}, {"result:failed"}},
      {"vendor", {{"videoFill", false}}, {"result:failed"}},
  };
  for (const Case& c : cases) {
    SetUp();
    AdNetwork n;
    // Stops the test on an unknown name, since `n` has no value until the parse succeeds.
    ASSERT_TRUE(AdSandbox::ParseNetwork(c.network, n));
    // A row written {} leaves `set` null, and the network then keeps its default behaviour.
    if (!c.set.is_null()) AdSandbox::ApplyTo(n, c.set);
    // AdMob has to be asked for a video; the other two are just started and have theirs ready by
    // the time of the show.
    if (n == AdNetwork::admob) admob::RewardBasedVideoAd::Instance().LoadAd({}, "video");
    if (n == AdNetwork::ironsource) ironsource::Init("key", ironsource::AdUnit::REWARDED_VIDEO);
    if (n == AdNetwork::vendor) vendor_ads::Initialize("game");
    Run(1);
    // Taken after loading, so load answers and the first availability change stay out of the
    // expected lists.
    const int64_t since = ServiceEvents::Next();
    if (n == AdNetwork::admob) admob::RewardBasedVideoAd::Instance().Show();
    if (n == AdNetwork::ironsource) ironsource::ShowRewardedVideo();
    if (n == AdNetwork::vendor) vendor_ads::Show("rewardedVideo", {});
    // Has to cover more than the advert: ironSource's rows end with the availability_changed:yes
    // of its next video.
    Run(3.5);
    EXPECT_EQ(Events(c.network, since), c.expected) << c.network << " " << c.set.dump();
    EXPECT_FALSE(AdOverlay::isOpen());
    EXPECT_FALSE(Application::isPaused());
  }
}

TEST_F(AdSandboxTest, AnOpenAdvertPausesTheGameAndClosesAfterShowSeconds) {
  AdSandbox::ApplyTo(AdNetwork::ironsource, {{"showSeconds", 3.0}});
  ironsource::Init("key", ironsource::AdUnit::INTERSTITIAL);
  ironsource::LoadInterstitial();
  Run(1);
  ASSERT_TRUE(ironsource::IsInterstitialReady());
  ironsource::ShowInterstitial();
  Run(0.1);
  ASSERT_TRUE(AdOverlay::isOpen());
  EXPECT_TRUE(Application::isPaused());
  // Game time is noted 0.1 s into a 3 s advert. At 2.6 s it must not have moved, and at 3.6 s the
  // advert is gone and it must be running again. The world is stepped all the while, so the
  // overlay cannot be timing itself by game time.
  const double gameTime = world.time().time;
  Run(2.5);
  EXPECT_DOUBLE_EQ(world.time().time, gameTime) << "game time ran under the advert";
  Run(1);
  EXPECT_FALSE(AdOverlay::isOpen());
  EXPECT_FALSE(Application::isPaused());
  EXPECT_GT(world.time().time, gameTime);
  EXPECT_FALSE(ironsource::IsInterstitialReady()) << "an interstitial shows once";
}

TEST_F(AdSandboxTest, ADestroyedInterstitialRaisesNothingAndRepeatedSignalsComeTwice) {
  int answers = 0;
  {
    admob::InterstitialAd ad("unit");
    ad.OnAdLoaded = [&] { ++answers; };
    ad.LoadAd({});
    // Destroyed while its load is still pending. The second that follows is longer than the
    // default load time of 0.5 s, so an answer that survived would have arrived.
    ad.Destroy();
    Run(1);
  }
  EXPECT_EQ(answers, 0);

  AdSandbox::ApplyTo(AdNetwork::vendor, {{"repeatEvents", true}});
  vendor_ads::Initialize("game");
  Run(1);
  int results = 0;
  vendor_ads::Show("rewardedVideo", {[&](vendor_ads::ShowResult) { ++results; }});
  Run(3);
  EXPECT_EQ(results, 2);
}

// In a window the player decides: adverts wait for their controls.
TEST_F(AdSandboxTest, InAWindowThePlayerClosesAndSkips) {
  // Undoes the choice made in SetUp: adverts now stay until a control is pressed.
  AdSandbox::SetInteractive(true);
  // Returns false when the control is missing or hidden, so the same helper proves that a control
  // is there and that it is not. The short run after the click lets the close take effect before
  // the events are read.
  auto press = [&](const char* name) {
    GameObject* go = world.Find(name);
    if (!go || !go->activeInHierarchy()) return false;
    go->GetComponent<Button>()->Click();
    Run(0.1);
    return true;
  };
  ironsource::Init("key", ironsource::AdUnit::INTERSTITIAL);
  ironsource::Init("key", ironsource::AdUnit::REWARDED_VIDEO);
  ironsource::LoadInterstitial();
  Run(1);
  int64_t since = ServiceEvents::Next();
  ironsource::ShowInterstitial();
  // Longer than the 3.5 s in which the non-interactive adverts above were gone, so a timer still
  // at work would show.
  Run(5);
  EXPECT_TRUE(AdOverlay::isOpen()) << "closed without the player";
  EXPECT_TRUE(press("Close"));
  EXPECT_FALSE(AdOverlay::isOpen());
  EXPECT_EQ(Events("ironsource", since), (Names{"opened", "show_succeeded", "closed"}));

  // A video: Skip while it plays pays nothing; its close control shows once it has played.
  since = ServiceEvents::Next();
  ironsource::ShowRewardedVideo();
  Run(1);
  EXPECT_FALSE(press("Close")) << "a playing video has no close control";
  EXPECT_TRUE(press("Skip"));
  EXPECT_EQ(Events("ironsource", since), (Names{"opened", "started", "closed", "availability_changed:no"}));
  // Gives ironSource time to load its next video. The cursor is taken afterwards, which keeps that
  // availability change out of the last list.
  Run(1);
  since = ServiceEvents::Next();
  ironsource::ShowRewardedVideo();
  Run(AdOverlay::kWindowVideoSeconds + 0.5);
  EXPECT_TRUE(AdOverlay::isOpen());
  EXPECT_FALSE(press("Skip"));
  EXPECT_TRUE(press("Close"));
  EXPECT_EQ(Events("ironsource", since),
            (Names{"opened", "started", "ended", "rewarded", "closed", "availability_changed:no"}));
}

// The back key under an open advert is the advert's: it closes an interstitial and leaves a
// playing video alone, and the game behind never sees it (it would pause or resume the level).
TEST_F(AdSandboxTest, TheBackKeyBelongsToTheOpenAdvert) {
  AdSandbox::SetInteractive(true);
  auto& watcher = world.CreateGameObject("Page").AddComponent<BackWatcher>();
  // One full press and release, each followed by 3 steps so that it is read. The release is needed
  // for the next call to count as a new press.
  auto back = [&] {
    InputSystem::Get()->Post({InputSystem::Event::Kind::Key, 0, TouchPhase::Began, KeyCode::Escape, true, {}});
    Run(0.05);
    InputSystem::Get()->Post({InputSystem::Event::Kind::Key, 0, TouchPhase::Began, KeyCode::Escape, false, {}});
    Run(0.05);
  };
  ironsource::Init("key", ironsource::AdUnit::INTERSTITIAL);
  ironsource::Init("key", ironsource::AdUnit::REWARDED_VIDEO);
  ironsource::LoadInterstitial();
  Run(1);
  ironsource::ShowInterstitial();
  Run(0.5);
  ASSERT_TRUE(AdOverlay::isOpen());
  back();
  EXPECT_FALSE(AdOverlay::isOpen()) << "back closes an interstitial";
  // The key is still held for a moment after the advert has closed, and even then the page must
  // not take it as its own press.
  EXPECT_EQ(watcher.seen, 0);

  ironsource::ShowRewardedVideo();
  Run(1);
  back();
  EXPECT_TRUE(AdOverlay::isOpen()) << "a playing video is left by its Skip";
  EXPECT_TRUE(Application::isPaused());
  EXPECT_EQ(watcher.seen, 0);
  // The video had already run for more than a second, so another full length surely takes it past
  // its end, where back is allowed to close it.
  Run(AdOverlay::kWindowVideoSeconds);
  back();
  EXPECT_FALSE(AdOverlay::isOpen()) << "a watched video closes";
  EXPECT_EQ(watcher.seen, 0);

  back();
  EXPECT_EQ(watcher.seen, 1) << "with no advert open the key is the game's again";
}

// Each row has one fault: a wrong type, a negative time, an unknown outcome, member or network, or
// a document that is not an object. The message must name the place as network.member where there
// is one.
TEST_F(AdSandboxTest, BadSettingsAreRefusedWholeAndNameTheMember) {
  struct Case {
    nlohmann::json settings;
    const char* mentions;
  } cases[] = {
      {{{"admob", {{"videoFill", "yes"}}}}, "admob.videoFill"},
      {{{"vendor", {{"loadSeconds", -1}}}}, "vendor.loadSeconds"},
      {{{"ironsource", {{"videoOutcome", "watch"}}}}, "ironsource.videoOutcome"},
      {{{"ironsource", {{"colour", 1}}}}, "ironsource.colour"},
      {{{"unity", nlohmann::json::object()}}, "unity"},
      {nlohmann::json::array(), "object"},
  };
  for (const Case& c : cases) {
    AdSandbox::Reset();
    // A copy, because the row is const and gets a good member added. JSON objects are walked in
    // key order, so admob.loadSeconds comes before the bad member in each object row, even before
    // admob.videoFill.
    nlohmann::json settings = c.settings;
    // A good member before the bad one must not stick either.
    if (settings.is_object()) settings["admob"]["loadSeconds"] = 7;
    try {
      AdSandbox::Apply(settings);
      // Records the failure without leaving the loop, so the check below and the remaining rows
      // still run.
      ADD_FAILURE() << "accepted " << settings.dump();
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
    // 0.5 is the default; a 7 here would mean the settings were applied piece by piece before the
    // refusal.
    EXPECT_EQ(AdSandbox::Behaviour(AdNetwork::admob).loadSeconds, 0.5);
  }
}

}  // namespace
}  // namespace kestrel
