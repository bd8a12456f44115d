/*
 * Works out a UI element's rect from its parent's and carries it on to canvas, world and screen
 * space. Rects are resolved upwards: rect() asks RectOf for the parent's rect, which may ask
 * further up, until a root overlay canvas answers with the screen or a parent without a
 * RectTransform gives an empty rect. lastAnchorRef_ ties the Transform's local position to the
 * anchor point, so the anchoredPosition accessors and the canvas matrix sync it before using that
 * position.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"

namespace kestrel {

namespace {
Vector2 LerpUnclamped(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

RectTransform* RectTransformOf(const Transform& t) { return t.gameObject().GetComponent<RectTransform>(); }

Matrix4x4 LocalMatrix(const Transform& t) { return Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale()); }

float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
}  // namespace

Rect RectTransform::RectOf(const Transform& t) {
  if (RectTransform* rt = RectTransformOf(t)) return rt->rect();
  return {};
}

Rect RectTransform::rect() const { return RectIn(transform().parent() ? RectOf(*transform().parent()) : Rect{}); }

Rect RectTransform::RectIn(const Rect& parent) const {
  // A root overlay canvas ignores its anchors and takes the screen; a nested canvas is laid out
  // like other elements.
  if (Canvas* c = GetComponent<Canvas>(); c && c->isRootCanvas() && c->renderMode == RenderMode::ScreenSpaceOverlay)
    return c->screenRect();
  // A parent 800 wide with anchors 0 to 1 and sizeDelta.x of -20 gives 780; with both anchors at
  // one point, sizeDelta alone is the size.
  Vector2 size{parent.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
               parent.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::SyncPosition() const { SyncPositionIn(transform().parent() ? RectOf(*transform().parent()) : Rect{}); }

void RectTransform::SyncPositionIn(const Rect& parent) const {
  const Vector2 ref = parent.At(LerpUnclamped(anchorMin, anchorMax, pivot));
  // Shifting by the change keeps the offset: when the anchor point goes from 400 to 500, a local x
  // of 390 becomes 490, still 10 short of it.
  if (ref != lastAnchorRef_) {
    Vector3 p = transform().localPosition();
    transform().setLocalPosition({p.x + ref.x - lastAnchorRef_.x, p.y + ref.y - lastAnchorRef_.y, p.z});
  }
  lastAnchorRef_ = ref;
}

Vector2 RectTransform::anchoredPosition() const {
  SyncPosition();
  Vector3 p = transform().localPosition();
  return Vector2{p.x, p.y} - lastAnchorRef_;
}

void RectTransform::setAnchoredPosition(Vector2 v) {
  // Without this the local position would be set from an old anchor point and stay off until the
  // next sync.
  SyncPosition();
  Vector3 p = transform().localPosition();
  transform().setLocalPosition({lastAnchorRef_.x + v.x, lastAnchorRef_.y + v.y, p.z});
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  // Goes on to the root, so a farther canvas replaces a nearer one.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

Matrix4x4 RectTransform::localToCanvasMatrix() const {
  Canvas* c = canvas();
  Matrix4x4 m;
  for (const Transform* t = &transform(); t && (!c || t != &c->transform()); t = t->parent()) {
    // Must come before LocalMatrix reads the local position, or a resized parent would leave this
    // element at its old place.
    if (RectTransform* rt = RectTransformOf(*t)) rt->SyncPosition();
    m = LocalMatrix(*t) * m;
  }
  return m;
}

Matrix4x4 RectTransform::localToWorldMatrix() const {
  Canvas* c = canvas();
  if (!c) return transform().localToWorldMatrix();
  return c->canvasToWorldMatrix() * localToCanvasMatrix();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  Rect r = rect();
  Matrix4x4 m = localToWorldMatrix();
  return {m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0}), m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0}),
          m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0}), m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0})};
}

bool RectTransform::GetScreenCorners(std::array<Vector2, 4>& out) const {
  Canvas* c = canvas();
  if (!c) return false;
  auto world = GetWorldCorners();
  if (c->renderMode == RenderMode::ScreenSpaceOverlay) {
    for (int i = 0; i < 4; ++i) out[i] = {world[i].x, world[i].y};
    return true;
  }
  Camera* cam = Camera::main();
  if (!cam) return false;
  for (int i = 0; i < 4; ++i) {
    Vector3 s = cam->WorldToScreenPoint(world[i]);
    // One corner level with or behind the camera fails the whole call, and `out` may then be
    // partly written.
    if (s.z <= 0) return false;
    out[i] = {s.x, s.y};
  }
  return true;
}

Vector2 RectTransform::screenCenter() const {
  std::array<Vector2, 4> q;
  if (!GetScreenCorners(q)) {
    float nan = std::numeric_limits<float>::quiet_NaN();
    return {nan, nan};
  }
  return (q[0] + q[1] + q[2] + q[3]) * 0.25f;
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const {
  std::array<Vector2, 4> q;
  if (!GetScreenCorners(q)) return false;
  // Inside a convex quad of either winding: the point is on one side of every edge.
  bool anyNeg = false, anyPos = false;
  for (int i = 0; i < 4; ++i) {
    // A point on an edge gives zero and sets neither flag, so edges count as inside.
    float c = Cross(q[i], q[(i + 1) % 4], p);
    anyNeg |= c < 0;
    anyPos |= c > 0;
  }
  if (anyNeg && anyPos) return false;
  // A degenerate (zero-area) quad contains nothing.
  return std::fabs(Cross(q[0], q[1], q[2])) + std::fabs(Cross(q[0], q[2], q[3])) > 0;
}

void RectTransform::Reflect(Reflector<RectTransform>& r) {
  r.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition);
}

KESTREL_REGISTER(RectTransform)

}  // namespace kestrel
