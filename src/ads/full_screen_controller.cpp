/*
 * Awake and the delayed EnableFullScreen form a one-time sequence, joined by a saved flag that
 * makes later Awakes return at once.
 */
#include "ads/full_screen_controller.h"

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/services/service_events.h"
#include "platform/store/saved_state.h"

namespace kestrel {

namespace {
// Every switch is also recorded as an event, so a full first run records off, then on.
void Switch(bool on) {
  Screen::SetFullScreen(on);
  ServiceEvents::Record("fullscreen", {{"on", on}});
}
}  // namespace

void FullScreenController::Awake() {
  if (SavedState::GetInt("EnableFullScreen", 0) != 0) return;
  Switch(false);
  Invoke("EnableFullScreen", 1.0);
}

void FullScreenController::EnableFullScreen() {
  Log("---- FullScreenController: full screen on");
  Switch(true);
  // Saved only after the delayed switch, so a run that ends before it repeats the sequence next
  // time.
  SavedState::SetInt("EnableFullScreen", 1);
}

void FullScreenController::Reflect(Reflector<FullScreenController>& r) {
  r.Method("EnableFullScreen", &FullScreenController::EnableFullScreen);
}

KESTREL_REGISTER(FullScreenController)

}  // namespace kestrel
