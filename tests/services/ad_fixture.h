#pragma once
// The service layer started for real, with the three sandbox networks reset to their defaults
// (or to what a test sets before StartAds), and helpers that read what the networks did.
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_controller.h"
#include "ads/ad_manager.h"
#include "ads/callbacks_controller.h"
#include "platform/core/application.h"
#include "platform/services/ad_overlay.h"
#include "platform/services/ad_sandbox.h"
#include "platform/services/admob_sandbox.h"
#include "platform/services/ironsource_sandbox.h"
#include "platform/services/service_events.h"
#include "platform/services/vendor_ads_sandbox.h"
#include "platform/store/saved_state.h"
#include "services/service_fixture.h"
#include "social/coins_added_pop_up.h"

namespace kestrel::testing {

class AdFixture : public ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    AdSandbox::Reset();
    AdSandbox::SetInteractive(false);
    admob::RewardBasedVideoAd::Instance().Reset();
    ironsource::Reset();
    vendor_ads::Reset();
    Application::SetPaused(false);
    ServiceEvents::Clear();
    // Not the very first start: no welcome gift in the way.
    SavedState::SetString("IsGotWelcomeGift", "true");
    SavedState::SetInt("EnableFullScreen", 1);
    // A local configuration host makes the loopback count as a network, so the online-only
    // steps run on any machine; nothing listens there, so every fetch fails at once.
    Net::settings().configHost = "https://127.0.0.1:9";
  }
  void TearDown() override {
    AdSandbox::Reset();
    ServiceFixture::TearDown();
    Application::SetPaused(false);
  }
  // A fresh run for the next case of a table.
  void Fresh() {
    TearDown();
    SetUp();
  }
  // Starts the service layer and lets the SDKs start and load once.
  // Start-up with the configuration host refused: the failed fetches have answered and the
  // menu they let open has opened before the test goes on.
  void StartAds() {
    StartUp();
    ASSERT_TRUE(SettleNetwork());
    Seconds(1);
  }
  AdController& ads() { return *AdController::instance; }
  AdManager& manager() { return *AdManager::instance; }

  // The network that opened an advert since `since` ("" for none).
  static std::string Shown(int64_t since) {
    for (const auto& e : ServiceEvents::Since(since))
      if (e.value("kind", "") == "ad" && (e.value("event", "") == "opened" || e.value("event", "") == "started"))
        return e.value("network", "");
    return "";
  }
  static int Count(int64_t since, const std::string& network, const std::string& key, const std::string& name,
                   const std::string& format = "") {
    int n = 0;
    for (const auto& e : ServiceEvents::Since(since))
      if (e.value("kind", "") == "ad" && e.value("network", "") == network && e.value(key, "") == name &&
          (format.empty() || e.value("format", "") == format))
        ++n;
    return n;
  }
  // Whether a toast with exactly this text was shown since log line `from`.
  static bool Toasted(size_t from, const std::string& text) {
    for (const auto& e : ServiceEvents::Since(0))
      if (e.value("kind", "") == "toast" && e.value("text", "") == text) return true;
    for (const LogLine& l : LogSink::Since(from))
      if (l.text.find("\"" + text + "\"") != std::string::npos) return true;
    return false;
  }
  static std::vector<std::string> Toasts(size_t from) {
    std::vector<std::string> out;
    for (const auto& e : ServiceEvents::Since(0))
      if (e.value("kind", "") == "toast") out.push_back(e.value("text", ""));
    if (!out.empty()) return out;
    for (const LogLine& l : LogSink::Since(from)) {
      auto a = l.text.find("toast \"");
      if (a == std::string::npos) continue;
      a += 7;
      out.push_back(l.text.substr(a, l.text.rfind('"') - a));
    }
    return out;
  }
  static int Coins() { return SavedState::GetInt("totalCoins", 0); }
};

}  // namespace kestrel::testing
