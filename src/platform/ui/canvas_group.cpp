/*
 * Combines the settings of the canvas groups on an object and its ancestors: a walk up the parents
 * visits each enabled group, multiplying alphas and and-ing flags, so with no group the answers
 * are 1 and true.
 */
#include "platform/ui/canvas_group.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace kestrel {

namespace {
template <class F>
void ForEachGroup(const GameObject& go, F f) {
  for (const Transform* t = &go.transform(); t; t = t->parent())
    for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>())
      if (g->enabled()) f(*g);
}
}  // namespace

float CanvasGroup::AlphaOf(const GameObject& go) {
  float a = 1;
  // Clamped per group, so 3 above 0.5 gives 0.5, not 1.5.
  ForEachGroup(go, [&](const CanvasGroup& g) { a *= Mathf::Clamp01(g.alpha); });
  return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject& go) {
  bool ok = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}

bool CanvasGroup::BlocksRaycasts(const GameObject& go) {
  bool ok = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
  return ok;
}

KESTREL_REGISTER(CanvasGroup)

}  // namespace kestrel
