/*
 * Plays a finger on a UI element by feeding touch phases to the event system at the element's
 * centre. Press checks that the element can be hit there, takes a pointer id with Hold and sends
 * Began. Release finds that id again through HeldBy, so nothing is stored here between the two
 * calls.
 */
#include "platform/ui/ui.h"

#include <cmath>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace kestrel::UI {

namespace {
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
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
  RectTransform* rt = go.GetComponent<RectTransform>();
  if (!rt || !rt->canvas()) return Fail(error, go.name() + " is not a UI element on a canvas");
  Vector2 c = rt->screenCenter();
  // screenCenter answers NaN when the corners cannot be placed on the screen, and this catches it
  // before the raycast.
  if (!std::isfinite(c.x) || !std::isfinite(c.y)) return Fail(error, go.name() + " is not on the screen");
  EventSystem& es = EventSystem::Ensure(go.world());
  if (es.HeldBy(go)) return Fail(error, go.name() + " is already pressed");
  GameObject* hit = es.RaycastTopmost(c);
  if (!hit) return Fail(error, go.name() + " takes no pointer events (no raycast target at its centre)");
  // A hit on a descendant counts as a hit on the element, so an icon inside a button does not
  // block it.
  if (!hit->transform().IsChildOf(&go.transform()))
    return Fail(error, go.name() + " is covered by " + go.world().PathOf(*hit));
  int id = es.Hold(go);
  es.ProcessPointer(id, TouchPhase::Began, c);
  return true;
}

bool Release(GameObject& go, std::string* error) {
  EventSystem& es = EventSystem::Ensure(go.world());
  int id = es.HeldBy(go);
  // Zero means not held, so an id from Hold has to be non-zero.
  if (!id) return Fail(error, go.name() + " is not pressed");
  es.Unhold(id);
  Vector2 c = ScreenCenter(go);
  // A press whose element moved off screen or went away is lifted where it went down.
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !go.activeInHierarchy()) {
    es.ProcessPointer(id, TouchPhase::Canceled, {});
    return true;
  }
  es.ProcessPointer(id, TouchPhase::Ended, c);
  return true;
}

// Release runs only after a successful press. If a press handler hides the element, Release
// cancels the pointer and the click still returns true.
bool Click(GameObject& go, std::string* error) { return Press(go, error) && Release(go, error); }

bool IsPointerOverUI(int fingerId) {
  EventSystem* es = EventSystem::Get();
  return es && es->IsPointerOverUI(fingerId);
}

}  // namespace kestrel::UI
