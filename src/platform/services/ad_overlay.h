#pragma once
// The full-screen test advert the sandbox networks show over the game: the network's name and
// a test-advert card; an interstitial closes with its close control, a video counts down, can
// be skipped and says whether it rewarded. While it is open the application is paused (no
// game time, no sound), as a phone app under a real advert is. One advert at a time.
//
// Headless and driver runs have no viewer: the advert closes by itself after the network's
// `showSeconds`, a video as watched or skipped by its `videoOutcome`.
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "platform/services/ad_sandbox.h"

namespace kestrel {

class Text;

class AdOverlay : public Component {
  KESTREL_COMPONENT(AdOverlay)
 public:
  // Called once when the advert ends. `watched`: a video played to its end (an interstitial
  // that was closed counts as watched).
  using EndFn = std::function<void(bool watched)>;
  // Called once when a video starts playing (after the overlay has opened).
  using StartFn = std::function<void()>;

  // Opens the advert in the current world; false when one is open already.
  static bool Open(AdNetwork network, AdFormat format, StartFn onStarted, EndFn onEnd);
  static bool isOpen();
  // The open advert, or null (driver, tests).
  static AdOverlay* current();

  // Length of a video in a window, real seconds.
  static constexpr double kWindowVideoSeconds = 6;

  AdNetwork network = AdNetwork::admob;
  AdFormat format = AdFormat::interstitial;
  double openedAt = 0;
  double length = 0;  // seconds until the video has played / the headless advert closes

  // The viewer's controls.
  void CloseClick();
  void SkipClick();
  // The back key: closes an interstitial or a watched video; a playing video is left by Skip.
  void Back();

  void Update() override;
  void OnDestroy() override;

  static void Reflect(Reflector<AdOverlay>& r);

 private:
  void End(bool watched);
  void Build();

  StartFn onStarted_;
  EndFn onEnd_;
  bool started_ = false;
  bool ended_ = false;
  bool videoDone_ = false;
  Ref<Text> countdown_;
  Ref<Text> status_;
  Ref<GameObject> closeButton_;
  Ref<GameObject> skipButton_;
};

}  // namespace kestrel
