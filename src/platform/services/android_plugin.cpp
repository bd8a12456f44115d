#include "platform/services/android_plugin.h"

#include <functional>
#include <map>

#include "platform/core/log.h"
#include "platform/services/platform_overlay.h"
#include "platform/services/service_events.h"

namespace kestrel {

namespace {
int g_handles = 0;

using Json = nlohmann::json;
using Args = std::vector<std::string>;

void WebView(const char* action, const std::string& url) { ServiceEvents::Record("webview", {{"action", action}, {"url", url}}); }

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
          WebView("hide", o && o->webViewShowing() ? o->webViewUrl() : "");
          if (o) o->HideWebView();
        }}},
      {"FBShare",
       {1,
        [](const Args& a) {
          ServiceEvents::Record("share", {{"action", "fb_share"}, {"url", a[0]}});
          if (auto* o = PlatformOverlay::TryGet()) o->ShowToast("Share link: " + a[0]);
        }}},
      {"shareIt",
       {1,
        [](const Args& a) {
          ServiceEvents::Record("share", {{"action", "share_it"}, {"value", a[0]}});
          if (auto* o = PlatformOverlay::TryGet()) o->ShowToast("Thanks for sharing!");
        }}},
  };
  return methods;
}
}  // namespace

AndroidPluginClass::AndroidPluginClass(const std::string& className) : className_(className) {
  if (className != kWebViewActivity) throw PluginError("no plug-in class \"" + className + "\"");
  ++g_handles;
}

AndroidPluginClass::~AndroidPluginClass() { --g_handles; }

int AndroidPluginClass::liveHandles() { return g_handles; }

void AndroidPluginClass::CallStatic(const std::string& method, const std::vector<std::string>& args) {
  auto it = Methods().find(method);
  if (it == Methods().end()) throw PluginError(className_ + " has no static method \"" + method + "\"");
  if (args.size() != it->second.arity)
    throw PluginError(className_ + "." + method + " takes " + std::to_string(it->second.arity) + " arguments, not " +
                      std::to_string(args.size()));
  it->second.run(args);
}

}  // namespace kestrel
