/*
 * Builds the shared canvas on demand and handles its pages by name. AddPage goes through Get and
 * may therefore create the canvas, while FindPage only looks at one that exists.
 */
#include "ads/service_canvas.h"

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_build.h"

namespace kestrel {

Ref<ServiceCanvas> ServiceCanvas::instance;

void ServiceCanvas::Awake() { instance = this; }

ServiceCanvas& ServiceCanvas::Get() {
  // A canvas already marked for destruction counts as gone, so new pages are not attached to a
  // dying object.
  if (ServiceCanvas* c = instance.get(); c && !c->destroyPending()) return *c;
  World& w = *World::current();
  GameObject& go = w.CreateGameObject("ServiceCanvas");
  go.AddComponent<RectTransform>();
  go.AddComponent<Canvas>().sortingOrder = kSortingOrder;
  auto& sc = go.AddComponent<ServiceCanvas>();
  // Set here as well as in Awake, so the result does not depend on when Awake runs.
  instance = &sc;
  w.DontDestroyOnLoad(go);
  return sc;
}

GameObject& ServiceCanvas::AddPage(const std::string& name, bool blocking) {
  ServiceCanvas& c = Get();
  GameObject& page = UiBuild::Full(name, &c.transform());
  if (blocking) {
    auto& backdrop = page.AddComponent<Image>();
    backdrop.color = Color{0, 0, 0, 0.55f};
  }
  page.SetActive(false);
  return page;
}

GameObject* ServiceCanvas::FindPage(const std::string& name) {
  ServiceCanvas* c = instance.get();
  if (!c) return nullptr;
  // AddPage does not enforce unique names; with duplicates the first child in order is returned.
  for (Transform* child : c->transform().children())
    if (child->gameObject().name() == name) return &child->gameObject();
  return nullptr;
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::ServiceCanvas)
