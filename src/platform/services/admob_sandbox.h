#pragma once
// Sandbox of the AdMob SDK: initialise with an id; interstitial objects made for an ad unit,
// loaded with an empty request, asked whether loaded, shown, destroyed; the single reward
// video object, loaded with a request and an ad unit, asked, shown. Events come on the main
// thread in the order the real network raises them: loaded or failed to load; opening,
// (started, rewarded for a video), closed. A destroyed interstitial raises nothing more.
#include <functional>
#include <memory>
#include <string>

namespace kestrel::admob {

struct AdRequest {};  // the game sends empty requests

struct Reward {
  double amount = 1;
  std::string type = "coins";
};

void Initialize(const std::string& appId);

class InterstitialAd {
 public:
  explicit InterstitialAd(std::string adUnitId);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  std::function<void()> OnAdLoaded;
  std::function<void(const std::string& message)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void()> OnAdClosed;
  std::function<void()> OnAdLeavingApplication;

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  void Show();
  // Releases the advert; no event of it is raised afterwards.
  void Destroy();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

class RewardBasedVideoAd {
 public:
  static RewardBasedVideoAd& Instance();

  std::function<void()> OnAdLoaded;
  std::function<void(const std::string& message)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void()> OnAdStarted;
  std::function<void(const Reward& reward)> OnAdRewarded;
  std::function<void()> OnAdClosed;
  std::function<void()> OnAdLeavingApplication;

  void LoadAd(const AdRequest& request, const std::string& adUnitId);
  bool IsLoaded() const;
  void Show();

  // Forgets the loaded video, pending answers and every handler (tests, a new run).
  void Reset();

 private:
  RewardBasedVideoAd() = default;
  bool loaded_ = false;
  bool loading_ = false;
  bool showing_ = false;
  uint64_t generation_ = 0;  // bumped by Reset: answers of an older generation are dropped
};

}  // namespace kestrel::admob
