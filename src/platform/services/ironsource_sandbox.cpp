/*
 * Imitates the ad SDK inside the process: calls are recorded in AdSandbox, and their outcomes are
 * recorded as events and passed to the game's handlers. The state sits in one SdkState, whose
 * loading flags hold off a second load while one is pending and whose ready and available flags
 * gate the shows. A show gives AdOverlay one callback for opening and one for closing, and the
 * closing of a video starts the next load. Reset raises the generation, which delayed tasks and
 * overlay callbacks compare with the one they captured, so answers from before it are dropped.
 */
#include "platform/services/ironsource_sandbox.h"

#include <cstdint>

#include "platform/services/ad_overlay.h"
#include "platform/services/ad_sandbox.h"

namespace kestrel::ironsource {

namespace {

constexpr AdNetwork kNet = AdNetwork::ironsource;

struct SdkState {
  Events events;
  bool videoUnit = false;
  bool interstitialUnit = false;
  bool interstitialLoading = false;
  bool interstitialReady = false;
  bool videoLoading = false;
  bool videoAvailable = false;
  bool showing = false;
  uint64_t generation = 0;  // answers of an older generation (before a Reset) are dropped
};

// The same object serves the whole run. Reset assigns over it, so a reference taken here stays
// valid, but its contents may have changed after a handler has run.
SdkState& S() {
  static SdkState s;
  return s;
}

const AdNetworkBehaviour& B() { return AdSandbox::Behaviour(kNet); }

// With `repeatEvents` set the whole step runs twice, so the event is recorded twice and the
// handler hears it twice.
void Signal(const std::function<void()>& raise) {
  raise();
  if (B().repeatEvents) raise();
}

template <class Fn, class... A>
void Call(Fn fn, A&&... a) {  // a copy: the handler may release its own advert
  // An event nobody subscribed to holds an empty std::function, and calling that would throw.
  if (fn) fn(std::forward<A>(a)...);
}

// Runs `task` later unless the SDK has been reset meanwhile.
void Later(double seconds, std::function<void()> task) {
  // The generation is captured when the task is scheduled and compared when it is due: a task from
  // generation 3 does nothing once Reset has moved on to 4.
  AdSandbox::After(seconds, [gen = S().generation, task = std::move(task)] {
    if (gen == S().generation) task();
  });
}

void LoadVideo() {
  SdkState& s = S();
  // Does nothing while a load is pending or a video is waiting, so a repeated Init of the video
  // unit cannot start a second load.
  if (s.videoLoading || s.videoAvailable) return;
  s.videoLoading = true;
  Later(B().loadSeconds, [] {
    SdkState& st = S();
    st.videoLoading = false;
    const bool fill = B().supported && B().videoFill;
    // Set before the handler runs, so a game that asks IsRewardedVideoAvailable from inside it
    // sees the new value. A load without fill reports false and is not retried from here.
    st.videoAvailable = fill;
    AdSandbox::RecordEvent(kNet, AdFormat::video, "availability_changed", {{"available", fill}});
    Call(st.events.onRewardedVideoAvailabilityChanged, fill);
  });
}

}  // namespace

Events& events() { return S().events; }

void Reset() {
  // Carried over the assignment below, which sets the counter back to 0. Without this an old task
  // could find its captured number in use again.
  const uint64_t next = S().generation + 1;
  S() = SdkState();
  S().generation = next;
}

void Init(const std::string& appKey, AdUnit unit) {
  const bool video = unit == AdUnit::REWARDED_VIDEO;
  AdSandbox::RecordCall(kNet, video ? AdFormat::video : AdFormat::interstitial, "init", {{"appKey", appKey}});
  if (video) {
    S().videoUnit = true;
    LoadVideo();  // reward videos load by themselves
  } else {
    S().interstitialUnit = true;
  }
}

void ShouldTrackNetworkState(bool on) {
  AdSandbox::RecordCall(kNet, AdFormat::video, "track_network_state", {{"value", on}});
}

void ValidateIntegration() { AdSandbox::RecordCall(kNet, AdFormat::interstitial, "validate"); }

void OnApplicationPause(bool paused) {
  AdSandbox::RecordCall(kNet, AdFormat::interstitial, paused ? "pause" : "resume");
}

void LoadInterstitial() {
  AdSandbox::RecordCall(kNet, AdFormat::interstitial, "load");
  SdkState& s = S();
  // The call is still recorded, but it raises no event of its own when an advert is ready or on
  // its way.
  if (s.interstitialLoading || s.interstitialReady) return;
  s.interstitialLoading = true;
  Later(B().loadSeconds, [] {
    SdkState& st = S();
    st.interstitialLoading = false;
    // The unit is checked when the load is due, not when it was asked for, so an Init made in
    // between still counts.
    if (B().supported && B().interstitialFill && st.interstitialUnit) {
      st.interstitialReady = true;
      AdSandbox::RecordEvent(kNet, AdFormat::interstitial, "loaded");
      Call(st.events.onInterstitialAdReady);
    } else {
      // With a supported network and an initialised unit, only missing fill is left as the cause,
      // hence the first text. The other two causes share the second.
      Error e{509, B().supported && st.interstitialUnit ? "No ads to show" : "Interstitial unit not initialised"};
      AdSandbox::RecordEvent(kNet, AdFormat::interstitial, "failed_to_load", {{"code", e.code}, {"message", e.description}});
      Call(st.events.onInterstitialAdLoadFailed, e);
    }
  });
}

bool IsInterstitialReady() {
  const bool ready = S().interstitialReady;
  AdSandbox::RecordCall(kNet, AdFormat::interstitial, "ready", {{"value", ready}});
  return ready;
}

void ShowInterstitial() {
  AdSandbox::RecordCall(kNet, AdFormat::interstitial, "show");
  auto failed = [](const char* why) {
    // Sent through Later, so a Reset that comes first drops this failure as well.
    Later(0, [why] {
      Error e{520, why};
      AdSandbox::RecordEvent(kNet, AdFormat::interstitial, "show_failed", {{"code", e.code}, {"message", e.description}});
      Call(S().events.onInterstitialAdShowFailed, e);
    });
  };
  if (!S().interstitialReady) return failed("No ads to show");
  const uint64_t gen = S().generation;
  const bool opened = AdOverlay::Open(
      kNet, AdFormat::interstitial,
      [gen] {
        // Overlay callbacks do not pass through Later, so each of them compares the generation
        // itself.
        if (gen != S().generation) return;
        Signal([] {
          AdSandbox::RecordEvent(kNet, AdFormat::interstitial, "opened");
          Call(S().events.onInterstitialAdOpened);
        });
        Signal([] {
          AdSandbox::RecordEvent(kNet, AdFormat::interstitial, "show_succeeded");
          Call(S().events.onInterstitialAdShowSucceeded);
        });
      },
      [gen](bool) {
        if (gen != S().generation) return;
        Signal([] {
          AdSandbox::RecordEvent(kNet, AdFormat::interstitial, "closed");
          Call(S().events.onInterstitialAdClosed);
        });
      });
  if (!opened) return failed("Another advert is showing");
  // Used up only once the overlay has accepted the advert; a show refused because another one is
  // open leaves it ready for the next try.
  S().interstitialReady = false;
}

bool IsRewardedVideoAvailable() {
  const bool available = S().videoAvailable;
  AdSandbox::RecordCall(kNet, AdFormat::video, "ready", {{"value", available}});
  return available;
}

void ShowRewardedVideo() {
  AdSandbox::RecordCall(kNet, AdFormat::video, "show");
  auto failed = [](const char* why) {
    Later(0, [why] {
      Error e{1022, why};
      AdSandbox::RecordEvent(kNet, AdFormat::video, "show_failed", {{"code", e.code}, {"message", e.description}});
      Call(S().events.onRewardedVideoAdShowFailed, e);
    });
  };
  SdkState& s = S();
  // `videoAvailable` stays true until `used` runs at the close, so it is `showing` that refuses a
  // second show in the meantime.
  if (!s.videoAvailable || s.showing) return failed("No ads to show");
  // The video is used up: availability drops now and comes back after the next load.
  auto used = [] {
    SdkState& st = S();
    // Has to be cleared before LoadVideo, which returns at once while a video counts as available.
    st.videoAvailable = false;
    AdSandbox::RecordEvent(kNet, AdFormat::video, "availability_changed", {{"available", false}});
    Call(st.events.onRewardedVideoAvailabilityChanged, false);
    LoadVideo();
  };
  // A failing video is spent too: the overlay is not opened, the failure and the drop in
  // availability are both scheduled without delay, and a new load follows.
  if (B().videoOutcome == VideoOutcome::fail) {
    failed("Video failed to play");
    Later(0, used);
    return;
  }
  const uint64_t gen = s.generation;
  const bool opened = AdOverlay::Open(
      kNet, AdFormat::video,
      [gen] {
        if (gen != S().generation) return;
        Signal([] {
          AdSandbox::RecordEvent(kNet, AdFormat::video, "opened");
          Call(S().events.onRewardedVideoAdOpened);
        });
        Signal([] {
          AdSandbox::RecordEvent(kNet, AdFormat::video, "started");
          Call(S().events.onRewardedVideoAdStarted);
        });
      },
      [gen, used](bool watched) {
        if (gen != S().generation) return;
        S().showing = false;
        auto rewarded = [] {
          Placement p;
          AdSandbox::RecordEvent(kNet, AdFormat::video, "rewarded", {{"placement", p.name}, {"amount", p.rewardAmount}});
          Call(S().events.onRewardedVideoAdRewarded, p);
        };
        auto closed = [] {
          AdSandbox::RecordEvent(kNet, AdFormat::video, "closed");
          Call(S().events.onRewardedVideoAdClosed);
        };
        // A watched video gives ended, rewarded, closed. With `rewardAfterClose` it gives ended,
        // closed, and the reward 0.1 seconds later. A video that was not watched gives closed
        // alone, with no reward.
        if (watched) {
          Signal([] {
            AdSandbox::RecordEvent(kNet, AdFormat::video, "ended");
            Call(S().events.onRewardedVideoAdEnded);
          });
          if (!B().rewardAfterClose) Signal(rewarded);
        }
        Signal(closed);
        if (watched && B().rewardAfterClose) {
          // Late, as the real network may send it: after the game already heard "closed".
          Later(0.1, [rewarded] { Signal(rewarded); });
        }
        // Comes after "closed", so the game hears of the lost availability once the advert is
        // over.
        used();
      });
  if (!opened) return failed("Another advert is showing");
  s.showing = true;
}

}  // namespace kestrel::ironsource
