/*
 * Simulates an ad network whose loads, fills and video outcomes follow the behaviour set in
 * AdSandbox. Initialize starts loading the default placement, a show opens the overlay, and the
 * overlay's end becomes the result passed to the caller's callback. A single state object is
 * shared by these steps, and its generation number ties each delayed task or overlay callback to
 * the run that created it.
 */
#include "platform/services/vendor_ads_sandbox.h"

#include <cstdint>

#include "platform/services/ad_overlay.h"
#include "platform/services/ad_sandbox.h"

namespace kestrel::vendor_ads {

namespace {

constexpr AdNetwork kNet = AdNetwork::vendor;

struct SdkState {
  bool initialized = false;
  bool defaultLoading = false;
  bool defaultReady = false;
  uint64_t generation = 0;
};

SdkState& S() {
  static SdkState s;
  return s;
}

const AdNetworkBehaviour& B() { return AdSandbox::Behaviour(kNet); }

void Later(double seconds, std::function<void()> task) {
  // The generation is copied when the task is queued and compared when it fires, so a task queued
  // before Reset does nothing after it.
  AdSandbox::After(seconds, [gen = S().generation, task = std::move(task)] {
    if (gen == S().generation) task();
  });
}

void LoadDefault() {
  SdkState& s = S();
  // One load at a time, and none while an ad is waiting, so calling Initialize again does not
  // start a second load.
  if (s.defaultLoading || s.defaultReady) return;
  s.defaultLoading = true;
  Later(B().loadSeconds, [] {
    S().defaultLoading = false;
    // The behaviour is read when the load ends, so a change made during the wait decides whether
    // it fills.
    S().defaultReady = B().supported && B().interstitialFill;
    if (S().defaultReady) AdSandbox::RecordEvent(kNet, AdFormat::interstitial, "loaded");
    else AdSandbox::RecordEvent(kNet, AdFormat::interstitial, "failed_to_load", {{"message", "No fill"}});
  });
}

// Hands the result to the callback (twice from a misbehaving network).
void Deliver(AdFormat format, const ShowOptions& options, ShowResult r) {
  for (int i = 0; i < (B().repeatEvents ? 2 : 1); ++i) {
    AdSandbox::RecordEvent(kNet, format, "result", {{"value", ResultName(r)}});
    if (options.resultCallback) options.resultCallback(r);
  }
}

void ShowPlacement(AdFormat format, const ShowOptions& options, bool available) {
  // Overlay callbacks do not go through Later, so they carry their own copy of the generation to
  // check.
  const uint64_t gen = S().generation;
  auto failLater = [format, options] {
    Later(0, [format, options] { Deliver(format, options, ShowResult::Failed); });
  };
  // Both placements are videos at this network: `fail` makes either show fail.
  if (!available || B().videoOutcome == VideoOutcome::fail) return failLater();
  const bool opened = AdOverlay::Open(
      kNet, format,
      [gen, format] {
        if (gen == S().generation) AdSandbox::RecordEvent(kNet, format, "started");
      },
      [gen, format, options](bool watched) {
        if (gen != S().generation) return;
        Deliver(format, options, watched ? ShowResult::Finished : ShowResult::Skipped);
      });
  if (!opened) return failLater();
  if (format == AdFormat::interstitial) {
    // An opened ad is used up. The flag must be cleared first, because LoadDefault returns at once
    // while it is set. A show that fails to open keeps the ad ready.
    S().defaultReady = false;
    LoadDefault();
  }
}

}  // namespace

const char* ResultName(ShowResult r) {
  switch (r) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
  }
  return "?";
}

void Reset() {
  // Saved before the state is replaced, which would put the number back to 0: at generation 3 the
  // new state gets 4, and callbacks holding 3 are ignored.
  const uint64_t next = S().generation + 1;
  S() = SdkState();
  S().generation = next;
}

bool IsSupported() {
  AdSandbox::RecordCall(kNet, AdFormat::interstitial, "supported", {{"value", B().supported}});
  return B().supported;
}

void Initialize(const std::string& gameId) {
  AdSandbox::RecordCall(kNet, AdFormat::interstitial, "init", {{"gameId", gameId}});
  if (!B().supported) return;
  S().initialized = true;
  LoadDefault();
}

bool IsInitialized() { return S().initialized; }

bool IsReady() {
  const bool ready = S().initialized && S().defaultReady;
  AdSandbox::RecordCall(kNet, AdFormat::interstitial, "ready", {{"value", ready}});
  return ready;
}

void Show(const ShowOptions& options) {
  AdSandbox::RecordCall(kNet, AdFormat::interstitial, "show");
  ShowPlacement(AdFormat::interstitial, options, S().initialized && S().defaultReady);
}

void Show(const std::string& placementId, const ShowOptions& options) {
  AdSandbox::RecordCall(kNet, AdFormat::video, "show", {{"placement", placementId}});
  // A named placement has no load step; its fill is decided at the moment of the show.
  ShowPlacement(AdFormat::video, options, S().initialized && B().supported && B().videoFill);
}

}  // namespace kestrel::vendor_ads
