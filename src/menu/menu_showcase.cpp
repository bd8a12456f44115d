/*
 * Shows the page's bike by flags alone: enabling switches on the root and the picked model,
 * disabling switches off only the root, and shown() reads the flags back instead of a stored
 * index.
 */
#include "menu/menu_showcase.h"

#include "progress/hand_over.h"

namespace kestrel {

void MenuShowcase::OnEnable() {
  if (GameObject* r = root.get()) r->SetActive(true);
  // A negative or too large index falls back to the first model: with three models, index 3 shows
  // model 0.
  const int pick = HandOver::bikeIndex >= 0 && static_cast<size_t>(HandOver::bikeIndex) < models.size() ? HandOver::bikeIndex : 0;
  for (size_t i = 0; i < models.size(); ++i)
    if (GameObject* m = models[i].get()) m->SetActive(static_cast<int>(i) == pick);
}

void MenuShowcase::OnDisable() {
  if (GameObject* r = root.get()) r->SetActive(false);
}

int MenuShowcase::shown() const {
  const GameObject* r = root.get();
  if (!r || !r->activeInHierarchy()) return -1;
  for (size_t i = 0; i < models.size(); ++i)
    if (const GameObject* m = models[i].get(); m && m->activeSelf()) return static_cast<int>(i);
  return -1;
}

void MenuShowcase::Reflect(Reflector<MenuShowcase>& r) {
  r.Field("root", &MenuShowcase::root)
      .Field("models", &MenuShowcase::models)
      .Property("shown", [](MenuShowcase& s) { return s.shown(); });
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::MenuShowcase)
