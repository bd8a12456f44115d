#pragma once
// What the platform itself draws over the game: short toasts at the bottom of the window and
// the web view page (a title, the address, "Open in browser" and a close control). It lives on
// its own persistent canvas above every other canvas, made on first use in the current world.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class Text;

class PlatformOverlay : public Component {
  KESTREL_COMPONENT(PlatformOverlay)
 public:
  static constexpr int kSortingOrder = 1000;
  static constexpr float kToastSeconds = 2.5f;  // real seconds each toast stays

  static Ref<PlatformOverlay> instance;
  static PlatformOverlay& Get();
  // Null when there is no world to draw in.
  static PlatformOverlay* TryGet();

  // Queues a toast; toasts show one after the other.
  void ShowToast(const std::string& text);
  // Shows the web view page for `url` under `title`; replaces one that is showing.
  void ShowWebView(const std::string& title, const std::string& url);
  // Hides the web view page; false when none was showing.
  bool HideWebView();
  bool webViewShowing() const;
  const std::string& webViewUrl() const { return webUrl_; }
  // Runs when the player closes the web view with its own close control.
  std::function<void()> onWebViewClosedByUser;

  std::string currentToast() const;
  void Update() override;

  static void Reflect(Reflector<PlatformOverlay>& r);

 private:
  void Build();
  void CloseClicked();
  Ref<GameObject> toast_;
  Ref<Text> toastText_;
  Ref<GameObject> web_;
  Ref<Text> webTitle_;
  Ref<Text> webAddress_;
  std::vector<std::string> queue_;
  float toastLeft_ = 0;
  std::string webUrl_;
};

}  // namespace kestrel
