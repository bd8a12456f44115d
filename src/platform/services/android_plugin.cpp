/*
 * Answers static calls made by name on a plug-in class: CallStatic finds the name in a table,
 * checks the argument count and runs the handler stored there. Handlers record a service event
 * before they draw, and they draw through PlatformOverlay when one exists, so a run without an
 * overlay still leaves its events. The share link and the handle count are shared by all handles;
 * SetShareLink has to run before "shareIt" has a link to give.
 */
#include "platform/services/android_plugin.h"

#include <functional>
#include <map>

#include "platform/core/log.h"
#include "platform/services/clipboard.h"
#include "platform/services/platform_overlay.h"
#include "platform/services/service_events.h"

namespace kestrel {

namespace {
int g_handles = 0;

using Json = nlohmann::json;
using Args = std::vector<std::string>;

void WebView(const char* action, const std::string& url) { ServiceEvents::Record("webview", {{"action", action}, {"url", url}}); }

std::string g_shareLink;

// The copy comes first because the event reports its result. With an empty `url` nothing is copied
// and the toast says so; when the clipboard refuses, the toast shows the link itself, so the
// player can still read it. An empty `value` is left out of the event.
void ShareLink(const char* action, const std::string& url, const std::string& value) {
  const bool copied = !url.empty() && Clipboard::SetText(url);
  Json event{{"action", action}, {"url", url}, {"copied", copied}};
  if (!value.empty()) event["value"] = value;
  ServiceEvents::Record("share", event);
  std::string toast;
  if (url.empty()) toast = "Nothing to share yet";
  else if (copied) toast = "Link copied to the clipboard";
  else toast = "Share link: " + url;
  if (auto* o = PlatformOverlay::TryGet()) o->ShowToast(toast);
}

// Handlers index their arguments without checking, so `arity` must cover the highest index a
// handler reads.
struct Method {
  size_t arity;
  std::function<void(const Args&)> run;
};

const std::map<std::string, Method, std::less<>>& Methods() {
  static const std::map<std::string, Method, std::less<>> methods{
      {"SetToastObj", {0, [](const Args&) { ServiceEvents::Record("toast_setup"); }}},
      {"ShowToastMessage",
       {1,
        [](const Args& a) {
          ServiceEvents::Record("toast", {{"text", a[0]}});
          if (auto* o = PlatformOverlay::TryGet()) o->ShowToast(a[0]);
        }}},
      // Pre-loading only remembers the page; nothing shows.
      {"LoadDummyExitView", {1, [](const Args& a) { WebView("preload_exit", a[0]); }}},
      {"LoadDummyMoreGamesView", {1, [](const Args& a) { WebView("preload_more_games", a[0]); }}},
      {"showMoreGamesView",
       {2,
        [](const Args& a) {
          WebView("show_more_games", a[0]);
          if (auto* o = PlatformOverlay::TryGet()) o->ShowWebView("More games", a[0]);
        }}},
      {"showExitView",
       {2,
        [](const Args& a) {
          WebView("show_exit", a[0]);
          if (auto* o = PlatformOverlay::TryGet()) o->ShowWebView("Leaving so soon?", a[0]);
        }}},
      {"hideWebView",
       {0,
        [](const Args&) {
          PlatformOverlay* o = PlatformOverlay::TryGet();
          // The address is read before HideWebView, while the view still shows; with no view
          // showing, the event carries an empty one.
          WebView("hide", o && o->webViewShowing() ? o->webViewUrl() : "");
          if (o) o->HideWebView();
        }}},
      // The desktop has no share sheet: the link goes to the clipboard, and a toast says so.
      {"FBShare", {1, [](const Args& a) { ShareLink("fb_share", a[0], {}); }}},
      {"shareIt", {1, [](const Args& a) { ShareLink("share_it", g_shareLink, a[0]); }}},
  };
  return methods;
}
}  // namespace

AndroidPluginClass::AndroidPluginClass(const std::string& className) : className_(className) {
  if (className != kWebViewActivity) throw PluginError("no plug-in class \"" + className + "\"");
  // Counted after the check: a constructor that throws gets no destructor call, so counting
  // earlier would leave the total one too high.
  ++g_handles;
}

AndroidPluginClass::~AndroidPluginClass() { --g_handles; }

int AndroidPluginClass::liveHandles() { return g_handles; }

void AndroidPluginClass::SetShareLink(const std::string& url) { g_shareLink = url; }

void AndroidPluginClass::CallStatic(const std::string& method, const std::vector<std::string>& args) {
  auto it = Methods().find(method);
  if (it == Methods().end()) throw PluginError(className_ + " has no static method \"" + method + "\"");
  if (args.size() != it->second.arity)
    throw PluginError(className_ + "." + method + " takes " + std::to_string(it->second.arity) + " arguments, not " +
                      std::to_string(args.size()));
  it->second.run(args);
}

}  // namespace kestrel
