#pragma once
// The stand-in of the game's own Android plug-in class "com.vorel.webviewhandler.WebViewActivity":
// its static methods, called by name through a class handle that is released afterwards,
// also when the call fails. Toasts and web views are drawn by the platform overlay; links
// open through UrlOpener. Every call is recorded as a service event.
//
//   AndroidPluginClass plugin(AndroidPluginClass::kWebViewActivity);
//   plugin.CallStatic("ShowToastMessage", {"Video not ready to display"});
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrel {

struct PluginError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class AndroidPluginClass {
 public:
  static constexpr const char* kWebViewActivity = "com.vorel.webviewhandler.WebViewActivity";

  // Throws PluginError for a class the platform does not have.
  explicit AndroidPluginClass(const std::string& className);
  ~AndroidPluginClass();
  AndroidPluginClass(const AndroidPluginClass&) = delete;
  AndroidPluginClass& operator=(const AndroidPluginClass&) = delete;

  // Throws PluginError for an unknown method or the wrong number of arguments.
  void CallStatic(const std::string& method, const std::vector<std::string>& args = {});

  // The link "shareIt" shares (the game's page): the plug-in is built with it on the phone.
  static void SetShareLink(const std::string& url);

  // Handles alive now (tests: each call releases its handle).
  static int liveHandles();

 private:
  std::string className_;
};

}  // namespace kestrel
