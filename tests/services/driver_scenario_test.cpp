// The built game under its driver against a local HTTPS configuration host: "net_wait" runs
// until the files and pictures are in, "advance" with "realtime" follows the real clock, and
// "services" lists what the stand-ins were asked to do.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "https_host.h"
#include "support/driver_process.h"

namespace kestrel::testing {
namespace {

namespace fs = std::filesystem;

TEST(ServiceDriver, NetWaitRealtimeAdvanceAndTheServiceEvents) {
  const char* binary = std::getenv("KESTREL_BINARY");
  if (!binary || !fs::exists(binary)) GTEST_SKIP() << "KESTREL_BINARY not set";
  const fs::path dir = fs::temp_directory_path() / ("kestrel-svc-driver-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The host writes its authority's certificate to this path while it is being constructed, and
  // the game reads the same path through --ca-file, so the host has to exist before the process
  // starts.
  const std::string trust = (dir / "trust.pem").string();
  {
    HttpsHost host(trust);
    host.Set("/ads2018/allcomman.xml",
             {200, "<GameData><PopUpLvls RateInLvls=\"4\" ShareInLvls=\"6\" /><Coins RateCoins=\"77\" ShareCoins=\"1\" />"
                   "</GameData>"});
    host.Set("/ads2018/Action.xml",
             {200, "<games><common mimg=\"" + host.url() +
                       "/ad.png\" linkto=\"https://ad.example/\" MgLink=\"https://m.example/\" exitLink=\"https://e.example/\" /></games>"});
    host.Set("/ad.png", {200, TestPng(16, 9), 0, "image/png"});
    // Declared after the host and started after the last Set, so the first fetch already finds its
    // answers, and on leaving the scope the process object is destroyed before the host stops.
    DriverProcess g(binary, dir.string(), "3", {"--config-host", host.url(), "--ca-file", trust});
    ASSERT_TRUE(g.started());
    EXPECT_EQ(g.Send({{"cmd", "prefs_set"}, {"key", "IsGotWelcomeGift"}, {"value", "true"}})["ok"], true);
    Json wait = g.Send({{"cmd", "net_wait"}, {"timeout", 10}});
    EXPECT_EQ(wait["idle"], true) << wait.dump();
    EXPECT_GE(wait["frames"].get<int>(), 1);
    auto get = [&](const char* component, const char* field) {
      return g.Send({{"cmd", "get"}, {"path", "/AdManager"}, {"component", component}, {"field", field}})["value"];
    };
    // 77 is the RateCoins value served in allcomman.xml, so a match shows that the file was
    // fetched and applied.
    EXPECT_EQ(get("AdManager", "RateCoins"), 77);
    // The driver reports a picture field as its width and height, here those of the 16 by 9 PNG
    // served above.
    EXPECT_EQ(get("AdManager", "menuAdImg"), "16x9");
    EXPECT_EQ(get("AdManager", "IsMenuLoaded"), true) << "the picture opened the menu";

    const auto t0 = std::chrono::steady_clock::now();
    Json adv = g.Send({{"cmd", "advance"}, {"seconds", 0.5}, {"realtime", true}});
    // Half a second is 30 frames at 60 a second; the real time that passes may fall just short of
    // 0.5 s, hence the 0.45 below.
    EXPECT_EQ(adv["frames"], 30);
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 0.45);
    // The flag has to be a JSON boolean; a string makes the whole command fail.
    EXPECT_EQ(g.Send({{"cmd", "advance"}, {"seconds", 1}, {"realtime", "yes"}})["ok"], false);

    Json events = g.Send({{"cmd", "services"}, {"since", 0}})["events"];
    std::vector<std::string> webviews;
    for (const Json& e : events)
      if (e["kind"] == "webview") webviews.push_back(e["action"].get<std::string>() + " " + e["url"].get<std::string>());
    // The comparison covers order as well: the exit page is preloaded before the more-games page.
    EXPECT_EQ(webviews, (std::vector<std::string>{"preload_exit https://e.example/", "preload_more_games https://m.example/"}));
    g.Send({{"cmd", "quit"}});
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kestrel::testing
