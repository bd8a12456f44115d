/*
 * Passes game actions to static methods of the Android plug-in class and keeps two flags for the
 * web view the game believes is open. CallPlugin turns a PluginError into a log line and a false
 * result, so a failing plug-in does not stop the game. The back key reads the flags to choose
 * between closing a view and opening the exit view, while the overlay's close callback clears
 * both. Links come from AdManager, so the methods that need one do nothing while it is absent.
 */
#include "config/web_view_controller.h"

#include "ads/ad_manager.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/services/android_plugin.h"
#include "platform/services/platform_overlay.h"
#include "platform/services/url_opener.h"

namespace kestrel {

Ref<WebViewController> WebViewController::instance;

void WebViewController::Awake() { instance = this; }

void WebViewController::OnDestroy() {
  // Clears the pointer only if it still names this object, so a newer component that has taken
  // over in Awake stays reachable.
  if (instance.get() == this) instance.reset();
}

void WebViewController::Start() {
  CallPlugin("SetToastObj");
  if (PlatformOverlay* o = PlatformOverlay::TryGet()) {
    // The callback holds a Ref and tests it when it runs, because the web view may be closed after
    // this component is gone.
    o->onWebViewClosedByUser = [self = Ref<WebViewController>(this)] {
      if (WebViewController* w = self.get()) w->showWebView = w->showExitView = false;
    };
  }
}

bool WebViewController::CallPlugin(const std::string& method, const std::vector<std::string>& args) {
  try {
    AndroidPluginClass plugin(AndroidPluginClass::kWebViewActivity);
    plugin.CallStatic(method, args);
    return true;
  } catch (const PluginError& e) {
    LogError("WebViewController: ", e.what());
    return false;
  }
}

// XMLReader calls this once the category file has supplied both links.
void WebViewController::LoadDummyUrls() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) return;
  CallPlugin("LoadDummyExitView", {ads->ExitLink});
  CallPlugin("LoadDummyMoreGamesView", {ads->MgLink});
}

void WebViewController::ShowMoreGames() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) return;
  showWebView = true;
  CallPlugin("showMoreGamesView", {ads->MgLink, AdManager::PackageId()});
}

void WebViewController::BackPressedAction() {
  if (showWebView) {
    CallPlugin("hideWebView");
    showWebView = false;
  } else if (showExitView) {
    CallPlugin("hideWebView");
    showExitView = false;
  } else {
    AdManager* ads = AdManager::instance.get();
    if (!ads) return;
    CallPlugin("showExitView", {ads->ExitLink, AdManager::PackageId()});
    showExitView = true;
  }
}

void WebViewController::ShowToastMsg(std::string msg) {
  Log("----------- callToShowToastMsg");
  CallPlugin("ShowToastMessage", {msg});
}

void WebViewController::OpenLink(std::string str) { UrlOpener::Open("market://details?id=" + str); }

void WebViewController::ExitApp(std::string str) {
  (void)str;
  Log("----------ExitApp---");
  Application::Quit();
}

void WebViewController::Reflect(Reflector<WebViewController>& r) {
  r.StaticField("instance", &WebViewController::instance)
      .Field("showWebView", &WebViewController::showWebView)
      .Field("showExitView", &WebViewController::showExitView)
      .Method("LoadDummyUrls", &WebViewController::LoadDummyUrls)
      .Method("ShowMoreGames", &WebViewController::ShowMoreGames)
      .Method("BackPressedAction", &WebViewController::BackPressedAction)
      .Method("ShowToastMsg", &WebViewController::ShowToastMsg)
      .Method("OpenLink", &WebViewController::OpenLink)
      .Method("ExitApp", &WebViewController::ExitApp);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::WebViewController)
