/*
 * Draws toasts and a simple web page panel on one persistent canvas, built the first time it is
 * asked for. Build lays out both parts hidden; later calls fill in their texts and switch them on
 * or off. Toast texts wait in a queue that Update drains one at a time, counting each down in
 * unscaled time. The web page is shown and hidden directly, and only its own close button reports
 * back through onWebViewClosedByUser.
 */
#include "platform/services/platform_overlay.h"

#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/services/url_opener.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"

namespace kestrel {

namespace {
const Color kToastBack = Color::Hex(0x202020, 0.88f);
const Color kWebBack = Color::Hex(0xf4f6fa);
const Color kBar = Color::Hex(0x2f6fb5);
const Color kDark = Color::Hex(0x1d2633);
constexpr size_t kMaxQueuedToasts = 8;
}  // namespace

Ref<PlatformOverlay> PlatformOverlay::instance;

// Reuses the live overlay and builds a new one when the old one is gone or about to be destroyed.
// Building needs a current world; TryGet covers the case without one.
PlatformOverlay& PlatformOverlay::Get() {
  if (PlatformOverlay* o = instance.get(); o && !o->destroyPending()) return *o;
  World& w = *World::current();
  GameObject& go = w.CreateGameObject("PlatformOverlay");
  go.AddComponent<RectTransform>();
  go.AddComponent<Canvas>().sortingOrder = kSortingOrder;
  auto& o = go.AddComponent<PlatformOverlay>();
  instance = &o;
  w.DontDestroyOnLoad(go);
  o.Build();
  return o;
}

PlatformOverlay* PlatformOverlay::TryGet() { return World::current() ? &Get() : nullptr; }

void PlatformOverlay::Build() {
  Transform* root = &transform();
  // The web view: a page over the whole game.
  GameObject& web = UiBuild::Full("WebView", root);
  web.AddComponent<Image>().color = kWebBack;
  UiBuild::Panel("Bar", &web.transform(), {0.5f, 1}, {0, -50}, {1280, 100}, kBar);
  webTitle_ = &UiBuild::Label("Title", &web.transform(), {0.5f, 1}, {0, -50}, {900, 80}, "", 34, TextAnchor::MiddleCenter,
                              Color::white(), true);
  webAddress_ = &UiBuild::Label("Address", &web.transform(), {0.5f, 0.5f}, {0, 80}, {1100, 120}, "", 26,
                                TextAnchor::MiddleCenter, kDark);
  // The button handlers hold a Ref and look it up on each click, so a click after the overlay is
  // gone does nothing.
  Ref<PlatformOverlay> self(this);
  UiBuild::Button("OpenInBrowser", &web.transform(), {0.5f, 0.5f}, {0, -60}, {360, 80}, kBar, "Open in browser", 28,
                  [self] {
                    if (PlatformOverlay* o = self.get()) UrlOpener::Open(o->webUrl_);
                  });
  UiBuild::Button("Close", &web.transform(), {1, 1}, {-60, -50}, {80, 80}, kDark, "X", 32, [self] {
    if (PlatformOverlay* o = self.get()) o->CloseClicked();
  });
  web.SetActive(false);
  web_ = &web;

  // The toast: a dark pill near the bottom; it never takes the pointer.
  Image& toast = UiBuild::Panel("Toast", root, {0.5f, 0}, {0, 90}, {760, 64}, kToastBack);
  toast.cornerRadius = 32;
  toast.raycastTarget = false;
  toastText_ = &UiBuild::Label("Text", &toast.transform(), {0.5f, 0.5f}, {0, 0}, {740, 60}, "", 24,
                               TextAnchor::MiddleCenter, Color::white());
  toast.gameObject().SetActive(false);
  toast_ = &toast.gameObject();
}

void PlatformOverlay::ShowToast(const std::string& text) {
  // The toast on display has already left the queue, so eight more can wait behind it; a ninth
  // pushes out the oldest waiting one.
  if (queue_.size() >= kMaxQueuedToasts) queue_.erase(queue_.begin());
  queue_.push_back(text);
  // With nothing on display the new toast appears within this call instead of on the next frame.
  if (toastLeft_ <= 0) Update();
}

std::string PlatformOverlay::currentToast() const {
  GameObject* t = toast_.get();
  return t && t->activeSelf() && toastText_ ? toastText_->text : "";
}

void PlatformOverlay::Update() {
  if (toastLeft_ > 0) {
    toastLeft_ -= Time::unscaledDeltaTime();
    // Once the time is used up the code falls through, so the next toast replaces this one in the
    // same frame: three queued together start at about 0, 2.5 and 5 seconds.
    if (toastLeft_ > 0) return;
  }
  GameObject* t = toast_.get();
  if (queue_.empty()) {
    if (t) t->SetActive(false);
    return;
  }
  if (Text* label = toastText_.get()) label->text = queue_.front();
  queue_.erase(queue_.begin());
  if (t) t->SetActive(true);
  toastLeft_ = kToastSeconds;
}

void PlatformOverlay::ShowWebView(const std::string& title, const std::string& url) {
  webUrl_ = url;
  if (Text* t = webTitle_.get()) t->text = title;
  if (Text* a = webAddress_.get()) a->text = url;
  if (GameObject* w = web_.get()) w->SetActive(true);
}

bool PlatformOverlay::webViewShowing() const {
  GameObject* w = web_.get();
  return w && w->activeSelf();
}

// Closing the page from code does not run onWebViewClosedByUser.
bool PlatformOverlay::HideWebView() {
  const bool was = webViewShowing();
  if (GameObject* w = web_.get()) w->SetActive(false);
  return was;
}

void PlatformOverlay::CloseClicked() {
  // Hidden first, so a callback that opens another page is not undone by this call.
  HideWebView();
  if (onWebViewClosedByUser) onWebViewClosedByUser();
}

void PlatformOverlay::Reflect(Reflector<PlatformOverlay>& r) {
  r.StaticField("instance", &PlatformOverlay::instance)
      .Property("currentToast", &PlatformOverlay::currentToast)
      .Property("webViewShowing", &PlatformOverlay::webViewShowing)
      .Property("webViewUrl", [](PlatformOverlay& o) { return o.webViewUrl(); })
      .Method("HideWebView", &PlatformOverlay::HideWebView);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::PlatformOverlay)
