#pragma once
// Routes pointers to the UI: every finger of Input::touches() (the mouse is finger 0) is its
// own pointer, sent to the topmost raycast-target graphic under it. Runs at the start of the
// frame, right after input, so handlers see a press before any Update of that frame.
// It also hangs the UI drawing onto the renderer as an overlay after the 3D pass.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/pointer_events.h"

namespace kestrel {

class RenderSystem;

class EventSystem : public EngineSystem {
 public:
  // A finger that moves this far from where it went down starts a drag.
  static constexpr float kDragThresholdPixels = 10;

  explicit EventSystem(World& w) : world_(&w) {}
  // The world's event system, added (after its input system) on first use.
  static EventSystem& Ensure(World& w);
  // The current world's, or null when none was made.
  static EventSystem* Get();

  void BeginFrame() override;
  // Hooks the UI drawing into the world's renderer, once per renderer; canvases call it.
  void AttachRenderer();

  // True while that finger is down over a raycast-target UI element.
  bool IsPointerOverUI(int pointerId) const;
  // The topmost raycast target at a screen point; null when there is none.
  GameObject* RaycastTopmost(Vector2 screen) const;

  // One step of a pointer, as a finger would make it. Ids of real fingers are >= 0.
  void ProcessPointer(int pointerId, TouchPhase phase, Vector2 position);
  bool isPointerDown(int pointerId) const { return pointers_.count(pointerId) != 0; }

  // Presses held by automation (UI::Press), one pointer id each below the real fingers'.
  // The id holding `go`, or 0 when none.
  int HeldBy(const GameObject& go);
  int Hold(GameObject& go);
  void Unhold(int pointerId);

 private:
  void Press(PointerEventData& p, Vector2 pos);
  void Move(PointerEventData& p, Vector2 pos);
  void Release(PointerEventData& p, Vector2 pos, bool canceled);
  void SetEnter(PointerEventData& p, GameObject* hit);

  World* world_;
  RenderSystem* attachedRenderer_ = nullptr;
  std::map<int, PointerEventData> pointers_;
  std::vector<std::pair<Ref<GameObject>, int>> held_;
};

}  // namespace kestrel
