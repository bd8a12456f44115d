#pragma once
// A pressable UI element. Press and release events pair up: a release is sent only for a
// press that was taken, wherever the finger is lifted; a click needs the finger lifted over
// the button. Nothing is taken while the button (or a CanvasGroup above it) is not
// interactable. Each finger presses on its own, so two fingers can hold two buttons.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_event.h"

namespace kestrel {

class Graphic;

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
  KESTREL_COMPONENT(Button)
 public:
  bool interactable = true;
  UIEvent onClick;
  UIEvent onPress;
  UIEvent onRelease;
  // Multiplied into the target graphic's colour by state.
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  // The graphic the tint applies to; null means the Image or Text on this object.
  Ref<Graphic> targetGraphic;

  // Own flag, CanvasGroups above, and enabled and active.
  bool IsInteractable() const;
  bool isPressed() const { return !pressedBy_.empty(); }
  Color currentTint() const;
  Graphic* tintTarget() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  // A hidden button forgets its presses without sending releases.
  void OnDisable() override { pressedBy_.clear(); }

  // Through the event system at the button's centre, as a finger would (for the driver).
  void Click();
  void Press();
  void Release();

  static void Reflect(Reflector<Button>& r);

 private:
  std::vector<int> pressedBy_;  // pointer ids holding the button
};

}  // namespace kestrel
