/*
 * Looks up the RectTransform on each call, so graphics hold no pointer that could go stale.
 */
#include "platform/ui/graphic.h"

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace kestrel {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Rect Graphic::rect() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->rect() : Rect{};
}

}  // namespace kestrel
