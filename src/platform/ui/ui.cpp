#include "platform/ui/ui.h"

#include <cmath>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace kestrel::UI {

namespace {
// Presses held by automation, each on its own pointer id below the real fingers'.
struct Held {
  Ref<GameObject> target;
  int pointerId;
};
std::vector<Held>& HeldPresses() {
  static std::vector<Held> held;
  return held;
}

bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

Held* FindHeld(GameObject& go) {
  auto& held = HeldPresses();
  std::erase_if(held, [](const Held& h) { return !h.target.get(); });
  for (Held& h : held)
    if (h.target.get() == &go) return &h;
  return nullptr;
}

int FreePointerId(const EventSystem& es) {
  int id = -1000;
  while (es.isPointerDown(id)) --id;
  return id;
}
}  // namespace

Vector2 ScreenCenter(GameObject& go) {
  RectTransform* rt = go.GetComponent<RectTransform>();
  if (!rt) {
    float nan = std::nanf("");
    return {nan, nan};
  }
  return rt->screenCenter();
}

bool Press(GameObject& go, std::string* error) {
  if (!go.activeInHierarchy()) return Fail(error, go.name() + " is not active");
  if (FindHeld(go)) return Fail(error, go.name() + " is already pressed");
  RectTransform* rt = go.GetComponent<RectTransform>();
  if (!rt || !rt->canvas()) return Fail(error, go.name() + " is not a UI element on a canvas");
  Vector2 c = rt->screenCenter();
  if (!std::isfinite(c.x) || !std::isfinite(c.y)) return Fail(error, go.name() + " is not on the screen");
  EventSystem& es = EventSystem::Ensure(go.world());
  GameObject* hit = es.RaycastTopmost(c);
  if (!hit) return Fail(error, go.name() + " takes no pointer events (no raycast target at its centre)");
  if (!hit->transform().IsChildOf(&go.transform()))
    return Fail(error, go.name() + " is covered by " + go.world().PathOf(*hit));
  int id = FreePointerId(es);
  HeldPresses().push_back({Ref<GameObject>(go), id});
  es.ProcessPointer(id, TouchPhase::Began, c);
  return true;
}

bool Release(GameObject& go, std::string* error) {
  Held* h = FindHeld(go);
  if (!h) return Fail(error, go.name() + " is not pressed");
  int id = h->pointerId;
  std::erase_if(HeldPresses(), [id](const Held& x) { return x.pointerId == id; });
  EventSystem& es = EventSystem::Ensure(go.world());
  Vector2 c = ScreenCenter(go);
  // A press whose element moved off screen or went away is lifted where it went down.
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !go.activeInHierarchy()) {
    es.ProcessPointer(id, TouchPhase::Canceled, {});
    return true;
  }
  es.ProcessPointer(id, TouchPhase::Ended, c);
  return true;
}

bool Click(GameObject& go, std::string* error) { return Press(go, error) && Release(go, error); }

bool IsPointerOverUI(int fingerId) {
  EventSystem* es = EventSystem::Get();
  return es && es->IsPointerOverUI(fingerId);
}

}  // namespace kestrel::UI
