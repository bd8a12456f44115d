#pragma once
// Fades and locks a whole UI subtree: alpha multiplies every graphic below; a group that is
// not interactable makes the buttons below it ignore presses; one that does not block
// raycasts lets pointers pass through its graphics.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class CanvasGroup : public Component {
  KESTREL_COMPONENT(CanvasGroup)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  // Product of the alphas of the enabled groups on `go` and above it.
  static float AlphaOf(const GameObject& go);
  static bool AllowsInteraction(const GameObject& go);
  static bool BlocksRaycasts(const GameObject& go);

  static void Reflect(Reflector<CanvasGroup>& r) {
    r.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  }
};

}  // namespace kestrel
