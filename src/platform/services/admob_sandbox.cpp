/*
 * Plays the part of the AdMob SDK inside the process: loads are answered after a delay by the
 * sandbox clock, and shows go through AdOverlay, whose callbacks become the advert's events. An
 * interstitial is an object of its own whose pending callbacks hold its state weakly, so
 * destroying it silences them. The reward video is a single shared instance, so its callbacks
 * compare a generation number that Reset raises. Calls and events are recorded with the sandbox,
 * the event just before its handler runs.
 */
#include "platform/services/admob_sandbox.h"

#include "platform/core/log.h"
#include "platform/services/ad_overlay.h"
#include "platform/services/ad_sandbox.h"

namespace kestrel::admob {

namespace {

constexpr AdNetwork kNet = AdNetwork::admob;

// A reference to the live settings: a load takes its delay when it is asked, but whether it fills
// is decided by the settings at the time of the answer.
const AdNetworkBehaviour& B() { return AdSandbox::Behaviour(kNet); }

// Raises a signal after a show: twice from a misbehaving network.
void Signal(const std::function<void()>& raise) {
  raise();
  if (B().repeatEvents) raise();
}

template <class Fn, class... A>
void Call(Fn fn, A&&... a) {  // a copy: the handler may release its own advert
  if (fn) fn(std::forward<A>(a)...);
}

}  // namespace

void Initialize(const std::string& appId) {
  AdSandbox::RecordCall(kNet, AdFormat::interstitial, "init", {{"id", appId}});
}

// ---- interstitial ----

struct InterstitialAd::State {
  // The advert holds the lasting reference to this, so its release is what tells waiting callbacks
  // that the advert is gone.
  InterstitialAd* owner = nullptr;
  std::string adUnit;
  bool loading = false;
  bool loaded = false;
};

InterstitialAd::InterstitialAd(std::string adUnitId) : state_(std::make_shared<State>()) {
  state_->owner = this;
  state_->adUnit = std::move(adUnitId);
}

InterstitialAd::~InterstitialAd() { state_.reset(); }

void InterstitialAd::LoadAd(const AdRequest&) {
  if (!state_) return;
  AdSandbox::RecordCall(kNet, AdFormat::interstitial, "load", {{"adUnit", state_->adUnit}});
  // The call is recorded even when it is ignored because a load is running or an advert is ready.
  if (state_->loading || state_->loaded) return;
  state_->loading = true;
  std::weak_ptr<State> weak = state_;
  AdSandbox::After(B().loadSeconds, [weak] {
    auto s = weak.lock();
    if (!s) return;
    s->loading = false;
    if (B().supported && B().interstitialFill) {
      s->loaded = true;
      AdSandbox::RecordEvent(kNet, AdFormat::interstitial, "loaded");
      Call(s->owner->OnAdLoaded);
    } else {
      const std::string why = B().supported ? "No fill" : "Network unavailable";
      AdSandbox::RecordEvent(kNet, AdFormat::interstitial, "failed_to_load", {{"message", why}});
      Call(s->owner->OnAdFailedToLoad, why);
    }
  });
}

// Asking is recorded as a call too. After Destroy the answer is false.
bool InterstitialAd::IsLoaded() const {
  const bool loaded = state_ && state_->loaded;
  AdSandbox::RecordCall(kNet, AdFormat::interstitial, "ready", {{"value", loaded}});
  return loaded;
}

void InterstitialAd::Show() {
  AdSandbox::RecordCall(kNet, AdFormat::interstitial, "show");
  if (!state_ || !state_->loaded) return;
  std::weak_ptr<State> weak = state_;
  const bool opened = AdOverlay::Open(
      kNet, AdFormat::interstitial,
      [weak] {
        auto s = weak.lock();
        if (!s) return;
        Signal([&] {
          AdSandbox::RecordEvent(kNet, AdFormat::interstitial, "opened");
          Call(s->owner->OnAdOpening);
        });
      },
      [weak](bool) {
        // Each signal re-checks: the handler of the first may have destroyed the advert.
        Signal([&] {
          auto s = weak.lock();
          if (!s) return;
          AdSandbox::RecordEvent(kNet, AdFormat::interstitial, "closed");
          Call(s->owner->OnAdClosed);
        });
      });
  // When another advert is open, Open refuses and this one stays loaded for a later Show. The
  // start callback comes from the overlay's Update, so state_ is still there at this point.
  if (opened) state_->loaded = false;  // an interstitial shows once
}

void InterstitialAd::Destroy() {
  if (!state_) return;
  AdSandbox::RecordCall(kNet, AdFormat::interstitial, "destroy");
  state_.reset();
}

// ---- reward video ----

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
  static RewardBasedVideoAd ad;
  return ad;
}

// Assigning a fresh object clears the handlers and flags, but would also put the generation back
// to its initial value, where an old callback could match again. It is therefore carried over:
// from 4 it goes to 5, and a load asked under 4 does nothing when due.
void RewardBasedVideoAd::Reset() {
  const uint64_t next = generation_ + 1;
  *this = RewardBasedVideoAd();
  generation_ = next;
}

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
  AdSandbox::RecordCall(kNet, AdFormat::video, "load", {{"adUnit", adUnitId}});
  if (loading_ || loaded_) return;
  loading_ = true;
  // Capturing `this` relies on the instance being a function's static, which outlives the worlds'
  // tasks.
  AdSandbox::After(B().loadSeconds, [this, gen = generation_] {
    if (gen != generation_) return;
    loading_ = false;
    if (B().supported && B().videoFill) {
      loaded_ = true;
      AdSandbox::RecordEvent(kNet, AdFormat::video, "loaded");
      Call(OnAdLoaded);
    } else {
      const std::string why = B().supported ? "No fill" : "Network unavailable";
      AdSandbox::RecordEvent(kNet, AdFormat::video, "failed_to_load", {{"message", why}});
      Call(OnAdFailedToLoad, why);
    }
  });
}

bool RewardBasedVideoAd::IsLoaded() const {
  AdSandbox::RecordCall(kNet, AdFormat::video, "ready", {{"value", loaded_}});
  return loaded_;
}

void RewardBasedVideoAd::Show() {
  AdSandbox::RecordCall(kNet, AdFormat::video, "show");
  // loaded_ is cleared when a show opens, so the next video can be loaded meanwhile; showing_
  // keeps it from being shown until the current one ends.
  if (!loaded_ || showing_) return;
  const uint64_t gen = generation_;
  auto alive = [this, gen] { return gen == generation_; };
  auto opening = [this] {
    AdSandbox::RecordEvent(kNet, AdFormat::video, "opened");
    Call(OnAdOpening);
  };
  auto closed = [this] {
    AdSandbox::RecordEvent(kNet, AdFormat::video, "closed");
    Call(OnAdClosed);
  };
  auto rewarded = [this] {
    Reward r;
    AdSandbox::RecordEvent(kNet, AdFormat::video, "rewarded", {{"amount", r.amount}, {"type", r.type}});
    Call(OnAdRewarded, r);
  };
  if (B().videoOutcome == VideoOutcome::fail || AdOverlay::isOpen()) {
    // The video cannot play (or another advert covers the screen): it opens and closes at
    // once, without a reward.
    loaded_ = false;
    // Deferred even with no delay, so the signals do not arrive inside Show. This path raises no
    // started event.
    AdSandbox::After(0, [=] {
      if (!alive()) return;
      Signal(opening);
      Signal(closed);
    });
    return;
  }
  const bool opened = AdOverlay::Open(
      kNet, AdFormat::video,
      [=, this] {
        if (!alive()) return;
        Signal(opening);
        // Checked again because the opening handler may have called Reset.
        if (!alive()) return;
        AdSandbox::RecordEvent(kNet, AdFormat::video, "started");
        Call(OnAdStarted);
      },
      [=, this](bool watched) {
        if (!alive()) return;
        // Cleared before the signals, so a handler can show the next video if one is loaded.
        showing_ = false;
        // The setting only moves the reward to the other side of closed. With rewardAfterClose and
        // repeatEvents both on, a watched video gives closed, closed, rewarded, rewarded; a
        // skipped one gives just the closed signals.
        if (watched && !B().rewardAfterClose) Signal(rewarded);
        Signal(closed);
        if (watched && B().rewardAfterClose) Signal(rewarded);
      });
  if (opened) {
    loaded_ = false;
    showing_ = true;
  }
}

}  // namespace kestrel::admob
