#pragma once
// Sandbox of the ironSource SDK: initialise with the app key per ad unit, network-state
// tracking, interstitial load / ready / show, reward video availability / show, the
// application's pause and resume, integration validation. Reward videos load by themselves
// after the reward-video unit is initialised and again after each show (availability events
// tell the game). Events arrive on the main thread in the real network's order: interstitial
// opened, show succeeded, closed; video opened, started, ended, rewarded, closed (rewarded
// after closed when the network is set so).
#include <functional>
#include <string>

namespace kestrel::ironsource {

enum class AdUnit { REWARDED_VIDEO, INTERSTITIAL };

struct Error {
  int code = 0;
  std::string description;
};

struct Placement {
  std::string name = "DefaultRewardedVideo";
  std::string rewardName = "coins";
  int rewardAmount = 1;
};

// One subscriber per event, as the game subscribes once at start.
struct Events {
  std::function<void()> onInterstitialAdReady;
  std::function<void(const Error&)> onInterstitialAdLoadFailed;
  std::function<void()> onInterstitialAdShowSucceeded;
  std::function<void(const Error&)> onInterstitialAdShowFailed;
  std::function<void()> onInterstitialAdClicked;
  std::function<void()> onInterstitialAdOpened;
  std::function<void()> onInterstitialAdClosed;

  std::function<void()> onRewardedVideoAdOpened;
  std::function<void()> onRewardedVideoAdClosed;
  std::function<void(bool available)> onRewardedVideoAvailabilityChanged;
  std::function<void()> onRewardedVideoAdStarted;
  std::function<void()> onRewardedVideoAdEnded;
  std::function<void(const Placement&)> onRewardedVideoAdRewarded;
  std::function<void(const Error&)> onRewardedVideoAdShowFailed;
};

Events& events();

void Init(const std::string& appKey, AdUnit unit);
void ShouldTrackNetworkState(bool on);
void ValidateIntegration();
void LoadInterstitial();
bool IsInterstitialReady();
void ShowInterstitial();
bool IsRewardedVideoAvailable();
void ShowRewardedVideo();
void OnApplicationPause(bool paused);

// Forgets every state, pending answer and subscriber (tests, a new run).
void Reset();

}  // namespace kestrel::ironsource
