#pragma once
// Pointer events a component receives by implementing the matching interface. The event
// system sends each to the first object, from the one under the pointer up through its
// parents, that has an enabled component implementing it.
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace kestrel {

class GameObject;

struct PointerEventData {
  // The finger id (the mouse is finger 0); negative for presses made by automation.
  int pointerId = 0;
  Vector2 position;       // screen pixels, origin bottom left
  Vector2 delta;          // since the previous event of this pointer
  Vector2 pressPosition;  // where it went down
  Ref<GameObject> pointerEnter;     // topmost raycast target under the pointer
  Ref<GameObject> pointerPress;     // the object that took the press
  Ref<GameObject> rawPointerPress;  // what was hit when it went down
  Ref<GameObject> pointerDrag;      // the object that takes drag events
  bool dragging = false;
  bool eligibleForClick = false;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
// Sent to the object that took the press, wherever the pointer is lifted.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
// Pressed and released on the same object.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace kestrel
