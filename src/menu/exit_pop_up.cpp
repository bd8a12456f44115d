/*
 * Turns the Escape key into one of three actions: open the native exit pop-up, close it, or pass
 * the key to the web view. OnBackKey chooses by asking the ad and web services by name. Toggle and
 * Hide carry the choice out and keep isNativeExtiOpened in step, which the next key press relies
 * on. The game quits only from YesClick.
 */
#include "menu/exit_pop_up.h"

#include "progress/service_calls.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/tween/tween.h"

namespace kestrel {

namespace {
constexpr float kSlideFromY = 1000;
constexpr float kSlideSeconds = 0.4f;
constexpr float kButtonPopSeconds = 0.5f;
constexpr float kYesDelay = 0.4f, kNoDelay = 0.5f;

// No answer, or one that is not a boolean, counts as false.
bool ReadBool(std::string_view type, std::string_view field) {
  auto v = service::Read(type, field);
  return v && v->is_boolean() && v->get<bool>();
}
}  // namespace

void ExitPopUp::Awake() {
  instance = this;
  if (GameObject* go = ExitInNoNet.get()) go->SetActive(false);
}

void ExitPopUp::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) OnBackKey();
}

void ExitPopUp::OnBackKey() {
  auto netAnswer = service::CallInstance("AdManager", "isWifi_OR_Data_Availble");
  bool net = netAnswer && netAnswer->is_boolean() && netAnswer->get<bool>();
  bool web = ReadBool("WebViewController", "showWebView") || ReadBool("WebViewController", "showExitView");
  // Offline with no web page up, the link is not even looked at: the key just flips the pop-up.
  if (!net && !web) {
    Toggle();
    return;
  }
  // Tested before the link, so a pop-up already open takes the key and closes instead of staying
  // up behind the web page.
  if (isNativeExtiOpened) {
    Hide();
    return;
  }
  auto link = service::Read("AdManager", "ExitLink");
  if (link && link->is_string() && !link->get<std::string>().empty()) {
    service::CallInstance("WebViewController", "BackPressedAction");
    return;
  }
  // Reached with a missing, non-string or empty link; the flag is false by now, so this can only
  // open the pop-up.
  Toggle();
}

void ExitPopUp::Hide() {
  if (GameObject* go = ExitInNoNet.get()) go->SetActive(false);
  isNativeExtiOpened = false;
}

void ExitPopUp::Toggle() {
  if (isNativeExtiOpened) {
    Hide();
    return;
  }
  if (GameObject* go = ExitInNoNet.get()) go->SetActive(true);
  if (GameObject* panel = PopUp.get()) {
    // A slide left from an earlier opening would fight the new one over the position.
    Tween::Cancel(*panel);
    panel->transform().setLocalPosition({0, kSlideFromY, 0});
    Tween::MoveLocal(*panel, {0, 0, 0}, kSlideSeconds).setEase(Ease::spring);
  }
  // Both buttons grow from nothing, one after the other: Yes from 0.4 s, as the panel's slide
  // ends, to 0.9 s, and No from 0.5 s to 1.0 s. A button that is not set is skipped.
  for (auto [btn, delay] : {std::pair{YesBtn.get(), kYesDelay}, std::pair{NoBtn.get(), kNoDelay}}) {
    if (!btn) continue;
    Tween::Cancel(*btn);
    btn->transform().setLocalScale({0, 0, 1});
    Tween::Scale(*btn, {1, 1, 1}, kButtonPopSeconds).setEase(Ease::spring).setDelay(delay);
  }
  isNativeExtiOpened = true;
}

void ExitPopUp::YesClick() {
  Log("ExitPopUp: leaving the game");
  Application::Quit();
}

void ExitPopUp::NoClick() { Hide(); }

void ExitPopUp::Reflect(Reflector<ExitPopUp>& r) {
  r.StaticField("instance", &ExitPopUp::instance)
      .Field("ExitInNoNet", &ExitPopUp::ExitInNoNet)
      .Field("PopUp", &ExitPopUp::PopUp)
      .Field("YesBtn", &ExitPopUp::YesBtn)
      .Field("NoBtn", &ExitPopUp::NoBtn)
      .Field("isNativeExtiOpened", &ExitPopUp::isNativeExtiOpened)
      .Method("YesClick", &ExitPopUp::YesClick)
      .Method("NoClick", &ExitPopUp::NoClick)
      .Method("Toggle", &ExitPopUp::Toggle);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::ExitPopUp)
