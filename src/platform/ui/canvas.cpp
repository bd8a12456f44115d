#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/ui/event_system.h"

namespace kestrel {

float Canvas::scaleFactor() const {
  if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  float w = static_cast<float>(std::max(1, Screen::width()));
  float h = static_cast<float>(std::max(1, Screen::height()));
  // Blend in log space so that doubling one side and halving the other keeps scale 1.
  float lw = std::log2(w / referenceResolution.x);
  float lh = std::log2(h / referenceResolution.y);
  return std::exp2(lw + (lh - lw) * Mathf::Clamp01(matchWidthOrHeight));
}

Rect Canvas::screenRect() const {
  float s = scaleFactor();
  float w = static_cast<float>(Screen::width()) / s;
  float h = static_cast<float>(Screen::height()) / s;
  return {-w * 0.5f, -h * 0.5f, w, h};
}

Matrix4x4 Canvas::canvasToWorldMatrix() const {
  if (renderMode == RenderMode::WorldSpace) return transform().localToWorldMatrix();
  float s = scaleFactor();
  return Matrix4x4::TRS({Screen::width() * 0.5f, Screen::height() * 0.5f, 0}, Quaternion::identity(), {s, s, 1});
}

void Canvas::OnEnable() { EventSystem::Ensure(world()).AttachRenderer(); }

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder(World& w) {
  std::vector<Canvas*> out;
  for (GameObject* go : w.AllObjects()) {
    if (!go->activeInHierarchy()) continue;
    for (Canvas* c : go->GetComponents<Canvas>())
      if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  }
  // Stable: equal keys stay in scene order.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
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
