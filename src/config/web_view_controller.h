#pragma once
// The game's bridge to its Android plug-in: the more-games and exit web views shown over the
// game, short toasts, and the store link. The plug-in's web view has its own close control;
// closing it there clears the flags too, so the next back key acts on what is really showing.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class WebViewController : public Component {
  KESTREL_COMPONENT(WebViewController)
 public:
  static Ref<WebViewController> instance;

  bool showWebView = false;   // the more-games web view is open
  bool showExitView = false;  // the exit web view is open

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void LoadDummyUrls();
  void ShowMoreGames();
  void BackPressedAction();
  void ShowToastMsg(std::string msg);
  // Called from outside the game code: the store page of `str`, and quitting.
  void OpenLink(std::string str);
  void ExitApp(std::string str);

  static void Reflect(Reflector<WebViewController>& r);

 private:
  // One call on the plug-in class; a failure is logged and reported as false.
  static bool CallPlugin(const std::string& method, const std::vector<std::string>& args = {});
};

}  // namespace kestrel
