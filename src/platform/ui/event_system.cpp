/*
 * Turns each finger's phase into UI handler calls. BeginFrame feeds the touches to ProcessPointer,
 * which opens a PointerEventData on Began, moves it while the finger is down and erases it at the
 * end. Press, Move and Release hit-test with RaycastTopmost, then climb from the graphic to the
 * nearest object that handles the event. pointers_ holds pointers that are down, held_ holds ids
 * reserved by Hold, and the id alone links the two. A std::exception from a handler is logged, so
 * the rest of the sequence still runs.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <set>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/render/render_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_renderer.h"

namespace kestrel {

namespace {
// Calls `fn` on every enabled component of `go` implementing H; the number called.
template <class H, class F>
int Execute(GameObject* go, F fn) {
  if (!go || !go->activeInHierarchy()) return 0;
  // Collected as Refs before any call, since a handler may add, disable or destroy components; the
  // loop below checks each one again just before calling it.
  std::vector<Ref<Component>> targets;
  for (const auto& c : go->components())
    if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled() && !c->destroyPending()) targets.emplace_back(c.get());
  int n = 0;
  for (auto& ref : targets) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    try {
      fn(*dynamic_cast<H*>(c));
    } catch (const std::exception& ex) {
      LogError("UI event handler of ", c->typeName(), " failed: ", ex.what());
    }
    ++n;
  }
  return n;
}

// The nearest object from `go` up with an enabled component that implements H, or null. A press on
// a button's label reaches the button this way.
template <class H>
GameObject* EventHandler(GameObject* go) {
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->gameObject().components())
      if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled() && !c->destroyPending()) return &t->gameObject();
  }
  return nullptr;
}

// Sends to the first object from `go` up that handles H; that object, or null.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F fn) {
  GameObject* target = EventHandler<H>(go);
  if (target) Execute<H>(target, fn);
  return target;
}
}  // namespace

EventSystem& EventSystem::Ensure(World& w) {
  if (EventSystem* es = w.GetSystem<EventSystem>()) return *es;
  InputSystem::Ensure(w);  // input first, so fingers are fresh when we read them
  EventSystem& es = w.AddSystem(std::make_unique<EventSystem>(w));
  es.AttachRenderer();
  return es;
}

void EventSystem::AttachRenderer() {
  RenderSystem* rs = world_->GetSystem<RenderSystem>();
  // BeginFrame calls this every frame; the remembered pointer keeps the overlay from being added,
  // and the UI drawn, twice.
  if (!rs || rs == attachedRenderer_) return;
  attachedRenderer_ = rs;
  // Kept until the renderer goes: both belong to the world the lambda draws.
  World* w = world_;
  rs->AddOverlay(nullptr, [w](int width, int height) { UiRenderer::Draw(*w, width, height); });
}

EventSystem* EventSystem::Get() {
  World* w = World::current();
  return w ? w->GetSystem<EventSystem>() : nullptr;
}

int EventSystem::HeldBy(const GameObject& go) {
  // A held element that was destroyed lets go of its pointer, with no click.
  for (size_t i = 0; i < held_.size();) {
    if (held_[i].first.get()) {
      ++i;
      continue;
    }
    int id = held_[i].second;
    // Erased before the cancel, because handlers run there and may change held_. `i` stays put, as
    // the next entry has moved into this slot.
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
    if (auto it = pointers_.find(id); it != pointers_.end()) ProcessPointer(id, TouchPhase::Canceled, it->second.position);
  }
  for (const auto& [target, id] : held_)
    if (target.get() == &go) return id;
  return 0;
}

// Only reserves an id; the press itself goes through ProcessPointer. Ids count down from -1000, so
// if -1000 is down or held the next is -1001. Being negative, they never collide with fingers or
// with the 0 that HeldBy returns for none.
int EventSystem::Hold(GameObject& go) {
  int id = -1000;
  while (isPointerDown(id) || std::any_of(held_.begin(), held_.end(), [id](const auto& h) { return h.second == id; })) --id;
  held_.emplace_back(Ref<GameObject>(go), id);
  return id;
}

void EventSystem::Unhold(int pointerId) {
  std::erase_if(held_, [pointerId](const auto& h) { return h.second == pointerId; });
}

GameObject* EventSystem::RaycastTopmost(Vector2 screen) const {
  std::vector<UiDrawItem> items = CollectUiGraphics(*world_);
  // Walked backwards because what is drawn last lies on top.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->raycastable && it->rect->ContainsScreenPoint(screen)) return &it->graphic->gameObject();
  return nullptr;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.pointerEnter.get() != nullptr;
}

void EventSystem::BeginFrame() {
  // The renderer may have been added after us.
  AttachRenderer();
  InputSystem* input = world_->GetSystem<InputSystem>();
  if (!input) return;
  std::set<int> seen;
  for (const Touch& t : input->touches()) {
    seen.insert(t.fingerId);
    ProcessPointer(t.fingerId, t.phase, t.position);
  }
  // A finger that vanished without ending (focus lost, input cleared) is cancelled.
  std::vector<int> lost;
  // Ids are gathered first because ProcessPointer erases from pointers_, which would break this
  // loop. Negative ids are skipped: no touch reports them, so a held press would otherwise be
  // cancelled on the next frame.
  for (const auto& [id, p] : pointers_)
    if (id >= 0 && !seen.count(id)) lost.push_back(id);
  for (int id : lost) ProcessPointer(id, TouchPhase::Canceled, pointers_[id].position);
}

void EventSystem::ProcessPointer(int pointerId, TouchPhase phase, Vector2 position) {
  auto it = pointers_.find(pointerId);
  if (phase == TouchPhase::Began) {
    // A second Began for a finger we hold means we missed its end.
    if (it != pointers_.end()) Release(it->second, it->second.position, true);
    PointerEventData& p = pointers_[pointerId];
    // Wipes what an earlier press left, such as its hover and drag targets.
    p = PointerEventData{};
    p.pointerId = pointerId;
    Press(p, position);
    return;
  }
  // Fingers that went down before the event system existed are not ours.
  if (it == pointers_.end()) return;
  if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
    // Erase first: a handler may press again with the same id.
    PointerEventData p = it->second;
    pointers_.erase(it);
    Release(p, position, phase == TouchPhase::Canceled);
    return;
  }
  Move(it->second, position);
}

// Moves the hover to `hit`, which may be null. pointerEnter keeps the exact graphic, but handlers
// hear of it only when the handling object changes: sliding from a button's label to its
// background sends nothing. Exit goes out before enter, and both already see the new pointerEnter.
void EventSystem::SetEnter(PointerEventData& p, GameObject* hit) {
  GameObject* old = p.pointerEnter.get();
  if (old == hit) return;
  GameObject* oldTarget = EventHandler<IPointerExitHandler>(old);
  GameObject* newTarget = EventHandler<IPointerEnterHandler>(hit);
  p.pointerEnter = hit;
  if (oldTarget != newTarget) {
    Execute<IPointerExitHandler>(oldTarget, [&](IPointerExitHandler& h) { h.OnPointerExit(p); });
    Execute<IPointerEnterHandler>(newTarget, [&](IPointerEnterHandler& h) { h.OnPointerEnter(p); });
  }
}

void EventSystem::Press(PointerEventData& p, Vector2 pos) {
  GameObject* hit = RaycastTopmost(pos);
  p.position = p.pressPosition = pos;
  p.delta = {};
  p.eligibleForClick = true;
  p.dragging = false;
  SetEnter(p, hit);
  p.rawPointerPress = hit;
  GameObject* press = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
  // Nobody took the press down, so the click handler becomes the pressed object and can still be
  // clicked. When an object does take it, that object owns the press, and a different click
  // handler above it gets no click.
  if (!press) press = EventHandler<IPointerClickHandler>(hit);
  p.pointerPress = press;
  p.pointerDrag = EventHandler<IDragHandler>(hit);
}

// The threshold is measured from the press point, not summed over moves. Pressed at (100,100), a
// move to (106,100) is 6 pixels and sends no drag; going on to (106,108) makes 10, so OnBeginDrag
// and the first OnDrag go out together, with a delta of (0,8). A drag leaves eligibleForClick as
// it is.
void EventSystem::Move(PointerEventData& p, Vector2 pos) {
  p.delta = pos - p.position;
  p.position = pos;
  SetEnter(p, RaycastTopmost(pos));
  GameObject* drag = p.pointerDrag.get();
  if (!drag) return;
  if (!p.dragging && Vector2::Distance(pos, p.pressPosition) >= kDragThresholdPixels) {
    p.dragging = true;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
  }
  if (p.dragging) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(p); });
}

// Handlers hear up, click, end of drag, then exit. A click needs the release to land on the object
// that was pressed, or on a child whose nearest click handler it is. A cancelled pointer still
// gets up, end of drag and exit, so pressed or dragged elements can reset.
void EventSystem::Release(PointerEventData& p, Vector2 pos, bool canceled) {
  p.delta = pos - p.position;
  p.position = pos;
  GameObject* hit = RaycastTopmost(pos);
  GameObject* press = p.pointerPress.get();
  Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
  if (!canceled && p.eligibleForClick && press && press == EventHandler<IPointerClickHandler>(hit))
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
  if (p.dragging) Execute<IEndDragHandler>(p.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(p); });
  p.pointerPress = nullptr;
  p.dragging = false;
  SetEnter(p, nullptr);
}

}  // namespace kestrel
