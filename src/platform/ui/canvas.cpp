/*
 * Works out a canvas's scale, its visible area and its matrix, and lists the root canvases in the
 * order they are drawn. Canvases enter a shared active list when enabled and leave it when
 * disabled or destroyed; RootCanvasesInDrawOrder filters and sorts that list afresh on each call.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/active_list.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/ui/event_system.h"

namespace kestrel {

// With a reference of 1080 x 1920 and a screen of 2160 x 1920, matching width (0) gives 2,
// matching height (1) gives 1, and 0.5 gives about 1.41. An unusable reference size falls back to
// 1, and a screen side of 0 counts as 1 to keep the logarithm finite.
float Canvas::scaleFactor() const {
  if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  float w = static_cast<float>(std::max(1, Screen::width()));
  float h = static_cast<float>(std::max(1, Screen::height()));
  // Blend in log space so that doubling one side and halving the other keeps scale 1.
  float lw = std::log2(w / referenceResolution.x);
  float lh = std::log2(h / referenceResolution.y);
  return std::exp2(lw + (lh - lw) * Mathf::Clamp01(matchWidthOrHeight));
}

// In canvas units with the origin in the middle: 2160 x 1920 pixels at scale 2 give {-540, -480,
// 1080, 960}.
Rect Canvas::screenRect() const {
  float s = scaleFactor();
  float w = static_cast<float>(Screen::width()) / s;
  float h = static_cast<float>(Screen::height()) / s;
  return {-w * 0.5f, -h * 0.5f, w, h};
}

// Outside world space, canvas units become pixels with the origin at the screen centre: in that
// example x = -540 lands on -540 * 2 + 1080 = 0.
Matrix4x4 Canvas::canvasToWorldMatrix() const {
  if (renderMode == RenderMode::WorldSpace) return transform().localToWorldMatrix();
  float s = scaleFactor();
  return Matrix4x4::TRS({Screen::width() * 0.5f, Screen::height() * 0.5f, 0}, Quaternion::identity(), {s, s, 1});
}

void Canvas::OnEnable() {
  ActiveList<Canvas>::Add(this);
  EventSystem::Ensure(world()).AttachRenderer();
}
void Canvas::OnDisable() { ActiveList<Canvas>::Remove(this); }
// The list holds raw pointers, so a canvas must leave it even if it dies without OnDisable.
Canvas::~Canvas() { ActiveList<Canvas>::Remove(this); }

// Any ancestor with a Canvas counts; whether that one is enabled is not tested here.
bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder(World& w) {
  // From the enabled canvases, not the whole scene: a level holds thousands of objects and a
  // few dozen canvases, and this runs twice a frame (drawing, pointer events).
  struct Found {
    Canvas* canvas;
    std::vector<size_t> place;  // sibling index at each level, from the roots down
  };
  std::vector<Found> found;
  for (Canvas* c : ActiveList<Canvas>::items()) {
    // The active list is not split by world, so canvases of other worlds are dropped here.
    if (&c->world() != &w || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    Found f{c, {}};
    for (const Transform* t = &c->transform(); t; t = t->parent()) {
      if (const Transform* p = t->parent()) {
        const auto& kids = p->children();
        f.place.push_back(static_cast<size_t>(std::find(kids.begin(), kids.end(), t) - kids.begin()));
      } else {
        const auto& roots = w.roots();
        f.place.push_back(static_cast<size_t>(std::find(roots.begin(), roots.end(), &t->gameObject()) - roots.begin()));
      }
    }
    // The walk went from the canvas upwards, but the comparison needs the root's index first.
    std::reverse(f.place.begin(), f.place.end());
    found.push_back(std::move(f));
  }
  // Vectors compare element by element, which gives depth-first scene order: {0, 3} comes before
  // {1, 2}, and that before {1, 10}.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.place < b.place; });
  std::vector<Canvas*> out;
  out.reserve(found.size());
  for (const Found& f : found) out.push_back(f.canvas);
  // Stable: equal keys stay in scene order.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    // World-space canvases come first and keep scene order, their sortingOrder ignored; the rest
    // follow by rising sortingOrder.
    bool aw = a->renderMode == RenderMode::WorldSpace, bw = b->renderMode == RenderMode::WorldSpace;
    if (aw != bw) return aw;
    return !aw && a->sortingOrder < b->sortingOrder;
  });
  return out;
}

void Canvas::Reflect(Reflector<Canvas>& r) {
  r.Field("renderMode", &Canvas::renderMode)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize);
}

KESTREL_REGISTER(Canvas)

}  // namespace kestrel
