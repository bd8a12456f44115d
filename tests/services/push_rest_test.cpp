// The push service over HTTP: registering the device once, the notification requests as the
// service receives them, and the queueing chain against a local host that succeeds, fails
// midway, answers nonsense or is not there.
#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "notifications/notification_controller.h"
#include "platform/core/clock.h"
#include "platform/net/http.h"
#include "platform/services/push_rest_client.h"
#include "services/service_fixture.h"

namespace kestrel::testing {
namespace {

using NC = NotificationController;
using Json = nlohmann::json;

// A local push service on plain HTTP (loopback): players register, notifications are kept.
class PushHost {
 public:
  // Both handlers run on the server's threads while the test reads from its own, so each takes the
  // mutex before touching the lists. The constructor returns only once the server is running, so
  // url() can be used at once.
  PushHost() {
    // One request per connection means that no idle kept-alive connection occupies a server thread
    // when the host stops.
    server_.set_keep_alive_max_count(1);
    server_.Post("/players", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      // With exceptions turned off, a malformed body is stored as a discarded value instead of
      // throwing inside the handler.
      players.push_back(Json::parse(req.body, nullptr, false));
      res.status = 200;
      res.set_content(playersAnswer, "application/json");
    });
    server_.Post("/notifications", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      posts.push_back(Json::parse(req.body, nullptr, false));
      // The post is stored first, so the size is its number counted from 1. With failPost at 2 the
      // second post gets 500, and 0 never matches. A refused post stays in the list and counts in
      // Posts().
      res.status = static_cast<int>(posts.size()) == failPost ? 500 : 200;
      res.set_content(R"({"id":"n","recipients":1})", "application/json");
    });
    // The system picks a free port, and binding happens before the thread starts, so port_ is
    // already known when url() is called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop() makes the listening call return, and only then can the join finish. Destroying a thread
  // that is still joinable would end the program.
  ~PushHost() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Returns a copy made under the lock, so the caller can go through it while the server appends
  // more.
  std::vector<Json> Posts() {
    std::lock_guard lock(mutex_);
    return posts;
  }
  std::vector<Json> Players() {
    std::lock_guard lock(mutex_);
    return players;
  }

  // The server's threads read these two settings, and the tests write them without the lock. They
  // must be set before Start, while no request can be running.
  std::string playersAnswer = R"({"success":true,"id":"player-77"})";
  int failPost = 0;

 private:
  httplib::Server server_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Json> players, posts;
  int port_ = 0;
};

// The push client, the clock and pending HTTP requests are static state, so the fixture resets
// them around each test.
class PushOverHttp : public ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    PushService::ResetForTesting();
    SavedState::SetString("IsGotWelcomeGift", "true");
    T = *Clock::ParseLocal("2027-03-01T12:00:00");
    // With the clock held, send times can be compared exactly, however long the exchange with the
    // host takes.
    Clock::HoldAt(T);
  }
  void TearDown() override {
    // Requests are cancelled before the world goes away, so that no late answer reaches objects
    // that are already destroyed.
    Http::CancelAll();
    ServiceFixture::TearDown();
    PushService::ResetForTesting();
    Clock::Reset();
  }
  // A start of the game: the service layer, then the set-up as the configuration reader starts it.
  void Start(const std::string& endpoint, int total) {
    // The old world is destroyed before the next is built, so the two never exist together and
    // share the static instances.
    world.reset();
    world = std::make_unique<World>();
    world->scenes().Register(kStartupSceneName, kStartupSceneIndex, BuildStartupScene);
    world->scenes().Register("MainMenu", 1, [](World& w) { w.CreateGameObject("MenuRoot"); });
    std::string error;
    // The client must be in place before StartUp. The error text is not looked at here; a refused
    // endpoint would arrive as an empty string.
    PushService::SetClient(std::make_unique<RestPushClient>(PushService::CheckEndpoint(endpoint, error)));
    StartUp();
    // The count and the app id are set before initPushLocally, which starts the chain.
    NC::instance->TotalNotivationsCount = total;
    NC::instance->PushAppID = "3f1c2a7e-8b4d-4e61-9a2f-1d7c5b9e0a11";
    NC::instance->initPushLocally();
  }
  // Frames until nothing is in flight (the host answers within milliseconds).
  void Settle() {
    // Waits for the HTTP layer and for the controller. The limit of 600 rounds, each sleeping at
    // least 2 ms, keeps a request that never ends from hanging the test.
    for (int i = 0; i < 600 && (Http::InFlight() > 0 || NC::instance->requestInFlight()); ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Step();
  }

  Clock::TimePoint T;
};

// Notifications are spaced 48 hours apart, so a series of three ends at T + 144. The saved time is
// that of the last one queued, and the second start continues from it.
TEST_F(PushOverHttp, ASeriesIsQueuedAndTheDeviceRegistersOnce) {
  PushHost host;
  Start(host.url(), 3);
  Settle();
  ASSERT_EQ(host.Players().size(), 1u);
  const Json player = host.Players()[0];
  EXPECT_EQ(player["app_id"], "3f1c2a7e-8b4d-4e61-9a2f-1d7c5b9e0a11");
  EXPECT_EQ(player["device_type"], "desktop");
  ASSERT_TRUE(player["identifier"].is_string());
  std::vector<Json> posts = host.Posts();
  ASSERT_EQ(posts.size(), 3u);
  EXPECT_EQ(posts[0]["app_id"], "3f1c2a7e-8b4d-4e61-9a2f-1d7c5b9e0a11");
  EXPECT_EQ(posts[0]["include_player_ids"], Json::array({"player-77"}));
  EXPECT_EQ(posts[0]["send_after"], Clock::HttpDate(Clock::AddHours(T, 48)));
  EXPECT_EQ(posts[2]["send_after"], Clock::HttpDate(Clock::AddHours(T, 144)));
  EXPECT_TRUE(posts[0]["contents"].contains("en"));
  EXPECT_EQ(SavedState::GetString(NC::kNotificationTimeKey), Clock::FormatStamp(Clock::AddHours(T, 144)));
  // 60 hours on, the next start reuses the ids and tops the series up by one.
  Clock::HoldAt(Clock::AddHours(T, 60));
  // At T + 60 the notification for 48 hours has passed and those for 96 and 144 are still ahead.
  // One more brings the series back to three, at 144 + 48 = 192 hours.
  Start(host.url(), 3);
  Settle();
  EXPECT_EQ(host.Players().size(), 1u);
  posts = host.Posts();
  ASSERT_EQ(posts.size(), 4u);
  EXPECT_EQ(posts[3]["send_after"], Clock::HttpDate(Clock::AddHours(T, 192)));
  EXPECT_EQ(posts[3]["include_player_ids"], Json::array({"player-77"}));
}

// The first post succeeds, the second gets 500 and the third is never sent. The host counts two
// posts, but the saved time stays at T + 48, so it covers accepted notifications only.
TEST_F(PushOverHttp, AFailedPostStopsTheChainAtTheLastQueued) {
  PushHost host;
  host.failPost = 2;
  Start(host.url(), 3);
  Settle();
  EXPECT_EQ(host.Posts().size(), 2u);
  EXPECT_EQ(SavedState::GetString(NC::kNotificationTimeKey), Clock::FormatStamp(Clock::AddHours(T, 48)));
}

TEST_F(PushOverHttp, NoPlayerIdMeansNothingIsQueued) {
  struct Case {
    const char* name;
    std::string answer;
  } cases[] = {{"refused", R"({"success":false})"}, {"not JSON", "<html>"}, {"id not text", R"({"success":true,"id":5})"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The welcome flag has to be written again after Close, in each case and once more for the run
    // without a host.
    SavedState::Close();
    SavedState::SetString("IsGotWelcomeGift", "true");
    PushHost host;
    host.playersAnswer = c.answer;
    size_t from = LogSink::Count();
    Start(host.url(), 2);
    Settle();
    EXPECT_TRUE(host.Posts().empty());
    EXPECT_TRUE(Logged(from, "Error Device not recognised"));
    // With nothing queued, the saved time is the moment of the start itself, with no hours added.
    EXPECT_EQ(SavedState::GetString(NC::kNotificationTimeKey), Clock::FormatStamp(T));
  }
  // Nobody listening at all.
  SavedState::Close();
  SavedState::SetString("IsGotWelcomeGift", "true");
  size_t from = LogSink::Count();
  Start("http://127.0.0.1:9", 2);
  Settle();
  EXPECT_TRUE(Logged(from, "Error Device not recognised"));
}

// CheckEndpoint returns the address to use, without its trailing slash, or an empty string when it
// refuses. Plain HTTP passes for the loopback address but not for a remote host, and TLS does not
// excuse user details, a query or a missing host.
TEST(PushEndpoint, OnlyTlsOrALocalHost) {
  std::string error;
  EXPECT_EQ(PushService::CheckEndpoint("https://push.example.com/api/", error), "https://push.example.com/api");
  EXPECT_EQ(PushService::CheckEndpoint("http://127.0.0.1:8089", error), "http://127.0.0.1:8089");
  for (const char* bad : {"http://push.example.com", "ftp://x", "https://user@host", "https://host/?q=1", "https://", ""})
    EXPECT_EQ(PushService::CheckEndpoint(bad, error), "") << bad;
}

}  // namespace
}  // namespace kestrel::testing
