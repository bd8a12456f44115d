#pragma once
// Rect layout for UI objects, beside the object's Transform. The Transform keeps the local
// position, rotation and scale (tweens move those); the anchors place the rect inside the
// parent's rect, and `anchoredPosition` is the pivot's offset from the anchor point.
//
// When the parent's rect changes (screen resize, new anchors), the local position shifts so
// that `anchoredPosition` is kept, as UI layouts usually behave. A new element's local
// position counts as its anchoredPosition, so it starts at its anchor point.
#include <array>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace kestrel {

class Canvas;

class RectTransform : public Component {
  KESTREL_COMPONENT(RectTransform)
 public:
  // Fractions of the parent's rect: (0, 0) bottom left, (1, 1) top right.
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  // The rect's own origin as a fraction of its size; rotation and scale turn about it.
  Vector2 pivot{0.5f, 0.5f};
  // Size beyond the span of the anchors, in the canvas's reference units.
  Vector2 sizeDelta{100, 100};

  Vector2 anchoredPosition() const;
  void setAnchoredPosition(Vector2 p);
  // Both anchors at one point (a fixed-size element) or spread (stretching).
  void SetAnchors(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
  }

  // The rect in local space, relative to the pivot.
  Rect rect() const;
  // The outermost canvas above (or on) this object; null when there is none.
  Canvas* canvas() const;

  // Local space to the canvas root's space (reference units for a screen canvas).
  Matrix4x4 localToCanvasMatrix() const;
  // Local space to world space: pixels for a screen canvas, metres for a world canvas.
  Matrix4x4 localToWorldMatrix() const;
  // Bottom left, top left, top right, bottom right, as localToWorldMatrix places them.
  std::array<Vector3, 4> GetWorldCorners() const;
  // In screen pixels, origin bottom left; false when they cannot be known (no canvas, or a
  // world canvas with no camera or behind it).
  bool GetScreenCorners(std::array<Vector2, 4>& out) const;
  // The centre of the rect in screen pixels; (NaN, NaN) when GetScreenCorners fails.
  Vector2 screenCenter() const;
  bool ContainsScreenPoint(Vector2 p) const;

  // The rect a child of `t` lays out in: its RectTransform's rect, else a zero-size rect.
  static Rect RectOf(const Transform& t);
  // For walks down the tree that know the parent's rect (RectOf the parent) already: rect()
  // and bringing the local position up to date, without working out the parents again.
  Rect RectIn(const Rect& parent) const;
  void SyncPositionIn(const Rect& parent) const;

  static void Reflect(Reflector<RectTransform>& r);

 private:
  // Applies a change of the anchor point to the local position (see the header comment).
  void SyncPosition() const;

  // The anchor point the local position was last measured from.
  mutable Vector2 lastAnchorRef_;
};

}  // namespace kestrel
