// The network layer against a local HTTPS host: answers, errors and the caps, all without a
// frame ever waiting on a transfer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "https_host.h"
#include "platform/core/world.h"
#include "platform/net/http.h"
#include "platform/net/net_settings.h"
#include "platform/render/texture.h"

namespace kestrel::testing {
namespace {

namespace fs = std::filesystem;

// Gives each test its own directory and trust file path. A test builds its HttpsHost on that path,
// which fills the file, and then drives its requests with Wait, since no frame loop is running
// here.
class NetFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings are shared by the whole process, so they start from their defaults; a short
    // timeout left by another test would otherwise carry over.
    Net::settings() = {};
    dir_ = fs::temp_directory_path() / ("kestrel-net-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    trust_ = (dir_ / "trust.pem").string();
    Net::settings().caFile = trust_;
  }
  void TearDown() override {
    // A failed assertion can leave a request running, so requests are cancelled before the
    // settings and the trust file go away.
    Http::CancelAll();
    Net::settings() = {};
    fs::remove_all(dir_);
  }
  // Polls as frames would, until the request is done or `seconds` of real time pass.
  bool Wait(const Http::RequestPtr& r, double seconds = 10) {
    // The limit is real time on the steady clock, because transfers do not follow game time.
    // Running out is reported through the return value, which callers assert on.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!r->done() && std::chrono::steady_clock::now() < end) {
      Http::Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return r->done();
  }
  fs::path dir_;
  std::string trust_;
};

// Each row goes through the text or the picture call and must end in exactly one callback, whether
// it succeeds or fails. The fragment "onnect" leaves out the first letter so that either
// capitalisation matches.
TEST_F(NetFetch, AnswersAndFailuresReachTheCallbackOnce) {
  HttpsHost host(trust_);
  host.Set("/ok.xml", {200, "<GameData/>"});
  host.Set("/boom.xml", {500, "server trouble"});
  host.Set("/pic.png", {200, TestPng(32, 16), 0, "image/png"});
  host.Set("/garbage.png", {200, "this is not a picture", 0, "image/png"});
  struct Case {
    const char* name;
    std::string url;
    bool picture;
    bool ok;
    const char* error;  // part of the error text
  } cases[] = {
      {"text", host.url() + "/ok.xml", false, true, ""},
      {"HTTP 500", host.url() + "/boom.xml", false, false, "HTTP 500"},
      {"missing", host.url() + "/none.xml", false, false, "HTTP 404"},
      {"picture", host.url() + "/pic.png", true, true, ""},
      {"not a picture", host.url() + "/garbage.png", true, false, "not a picture"},
      {"no scheme", "file:///etc/passwd", false, false, "not an http"},
      {"refused", "https://127.0.0.1:1/x.xml", false, false, "onnect"},
  };
  World w;  // the requests poll through the current world's frames
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    auto cb = [&](const Http::Request&) { ++calls; };
    Http::RequestPtr r = c.picture ? Http::GetPicture(c.url, cb) : Http::GetText(c.url, cb);
    EXPECT_EQ(calls, 0) << "never called back inside the call";
    ASSERT_TRUE(Wait(r));
    // One more poll after completion would expose a callback that is delivered twice.
    Http::Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r->ok(), c.ok) << r->error();
    // An empty fragment is found in any string, so for the successful rows this line checks
    // nothing; ok() above decides them.
    EXPECT_NE(r->error().find(c.error), std::string::npos) << r->error();
    if (c.picture && c.ok) {
      ASSERT_TRUE(r->picture());
      EXPECT_EQ(r->picture()->width(), 32);
      EXPECT_EQ(r->picture()->height(), 16);
    }
    if (c.ok && !c.picture) {
      EXPECT_EQ(r->body(), "<GameData/>");
    }
  }
  EXPECT_EQ(Http::InFlight(), 0u);
}

TEST_F(NetFetch, UntrustedCertificatesSlowHostsAndOversizedAnswersAreRefused) {
  World w;
  {
    // With false the host writes one authority's certificate to the trust file but serves a
    // certificate issued by another, so verification must fail.
    HttpsHost stranger(trust_, false);
    stranger.Set("/a.xml", {200, "<GameData/>"});
    Http::RequestPtr r = Http::GetText(stranger.url() + "/a.xml");
    ASSERT_TRUE(Wait(r));
    EXPECT_FALSE(r->ok());
    EXPECT_TRUE(r->body().empty()) << "nothing from an unverified host is kept";
    EXPECT_NE(r->error().find("SSL"), std::string::npos) << r->error();
    EXPECT_EQ(stranger.count("/a.xml"), 0) << "no request goes out before the host is verified";
  }
  // A trust file is read once per run: the next host gets its own.
  Net::settings().caFile = trust_ + ".2";
  HttpsHost host(trust_ + ".2");
  host.Set("/slow.xml", {200, "<GameData/>", 5});
  host.Set("/big.xml", {200, std::string(200000, 'x')});
  // The answer is held back for 5 s, so finishing in under 2 s can only come from this 300 ms
  // limit.
  Net::settings().timeoutMs = 300;
  const auto t0 = std::chrono::steady_clock::now();
  Http::RequestPtr slow = Http::GetText(host.url() + "/slow.xml");
  ASSERT_TRUE(Wait(slow, 3));
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 2.0);
  EXPECT_NE(slow->error().find("imeout"), std::string::npos) << slow->error();
  // Raised again so that the next request can fail only on its size, not on time.
  Net::settings().timeoutMs = 60000;

  // The cap is passed for this one request: a body of 200000 bytes against 100000. The part
  // already received must not show up in body().
  Http::Limits small = Http::TextLimits();
  small.maxBytes = 100000;
  Http::RequestPtr big = Http::GetText(host.url() + "/big.xml", {}, small);
  ASSERT_TRUE(Wait(big));
  EXPECT_NE(big->error().find("larger than 100000 bytes"), std::string::npos) << big->error();
  EXPECT_TRUE(big->body().empty());
}

TEST(NetPictures, DimensionsAreCheckedBeforeDecoding) {
  std::string error;
  // The limit is inclusive: 64 pixels pass at 64, while 65 further down fail on the width alone.
  EXPECT_TRUE(Http::DecodePicture(TestPng(64, 64), 64, error)) << error;
  // A header claiming 100000 x 8 pixels is refused without decoding the rest.
  std::string huge = TestPng(8, 8);
  // Bytes 16 to 19 of a PNG hold the width, high byte first: 0x000186a0 is 100000. The height
  // stays 8, which gives the 100000x8 in the message.
  huge[16] = 0, huge[17] = 1, huge[18] = static_cast<char>(0x86), huge[19] = static_cast<char>(0xa0);
  EXPECT_FALSE(Http::DecodePicture(huge, 4096, error));
  EXPECT_NE(error.find("100000x8 is larger than 4096"), std::string::npos) << error;
  EXPECT_FALSE(Http::DecodePicture(TestPng(65, 10), 64, error));
  EXPECT_FALSE(Http::DecodePicture("", 64, error));
  // A bare PNG signature, with no header after it to take a size from.
  EXPECT_FALSE(Http::DecodePicture(std::string("\x89PNG\r\n\x1a\n", 8), 64, error));
}

}  // namespace
}  // namespace kestrel::testing
