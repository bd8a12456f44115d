#pragma once
// What the canvases show, in drawing order: the renderer draws it front to back, the event
// system hit-tests it back to front. No GL here.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace kestrel {

class Canvas;
class Graphic;
class RectTransform;

struct UiDrawItem {
  Graphic* graphic = nullptr;
  RectTransform* rect = nullptr;
  Canvas* canvas = nullptr;
  Matrix4x4 localToWorld;  // pixels for a screen canvas
  Color multiplier;        // button tint times the CanvasGroup alpha
  bool raycastable = false;
};

std::vector<UiDrawItem> CollectUiGraphics(World& w);

}  // namespace kestrel
