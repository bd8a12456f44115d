/*
 * Turns pointer events into onPress, onRelease and onClick, and derives the tint from the same
 * state. pressedBy_ links them: a press that is taken adds its pointer id, and a release counts
 * only if its id is there.
 */
#include "platform/ui/button.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui.h"

namespace kestrel {

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

// Disabled wins over pressed, so a held button that gets disabled shows disabledColor at once.
Color Button::currentTint() const {
  if (!IsInteractable()) return disabledColor;
  return isPressed() ? pressedColor : normalColor;
}

// Can be null when neither graphic exists.
Graphic* Button::tintTarget() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

void Button::OnPointerDown(PointerEventData& e) {
  if (!IsInteractable()) return;
  pressedBy_.push_back(e.pointerId);
  onPress.Invoke();
}

// Does not ask IsInteractable, so a button disabled while held still sends its onRelease. With two
// fingers down, isPressed() stays true during the first release.
void Button::OnPointerUp(PointerEventData& e) {
  auto it = std::find(pressedBy_.begin(), pressedBy_.end(), e.pointerId);
  if (it == pressedBy_.end()) return;
  pressedBy_.erase(it);
  onRelease.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

namespace {
// error must stay a reference: the UI call in the same argument list fills it.
void Report(bool ok, const std::string& error) {
  if (!ok) LogWarning("Button: ", error);
}
}  // namespace

void Button::Click() {
  std::string error;
  Report(UI::Click(gameObject(), &error), error);
}
void Button::Press() {
  std::string error;
  Report(UI::Press(gameObject(), &error), error);
}
void Button::Release() {
  std::string error;
  Report(UI::Release(gameObject(), &error), error);
}

void Button::Reflect(Reflector<Button>& r) {
  r.Field("interactable", &Button::interactable)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Property("isPressed", &Button::isPressed)
      .Method("Click", &Button::Click)
      .Method("Press", &Button::Press)
      .Method("Release", &Button::Release);
}

KESTREL_REGISTER(Button)

}  // namespace kestrel
