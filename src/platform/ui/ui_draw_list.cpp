#include "platform/ui/ui_draw_list.h"

#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace kestrel {

namespace {
// Down the tree from a canvas, each object's rect and matrix worked out from its parent's as
// it goes (asking each RectTransform would work every parent out again, for every graphic).
struct Walk {
  Canvas* canvas;
  Matrix4x4 canvasToWorld;
  std::unordered_map<const Graphic*, Color> tints;
  std::vector<UiDrawItem>& out;

  // `toCanvas`: the parent's matrix to the canvas's space; `parentRect`: the rect the object
  // lays out in. The canvas's own object is `top`: its space is the canvas's.
  void Visit(GameObject& go, float alpha, bool blocks, const Matrix4x4& toCanvas, const Rect& parentRect, bool top) {
    if (!go.activeInHierarchy()) return;
    for (const auto& c : go.components())
      if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->enabled()) {
        alpha *= Mathf::Clamp01(g->alpha);
        blocks = blocks && g->blocksRaycasts;
      }
    RectTransform* rt = go.GetComponent<RectTransform>();
    Matrix4x4 m;
    if (!top) {
      if (rt) rt->SyncPositionIn(parentRect);
      const Transform& t = go.transform();
      m = toCanvas * Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    }
    if (rt) {
      const Matrix4x4 world = canvasToWorld * m;
      for (const auto& c : go.components()) {
        auto* gr = dynamic_cast<Graphic*>(c.get());
        if (!gr || !gr->isActiveAndEnabled()) continue;
        Color mul{1, 1, 1, alpha};
        if (auto it = tints.find(gr); it != tints.end()) mul = {it->second.r, it->second.g, it->second.b, it->second.a * alpha};
        out.push_back({gr, rt, canvas, world, mul, gr->raycastTarget && blocks});
      }
    }
    const Rect rect = rt ? rt->RectIn(parentRect) : Rect{};
    for (Transform* child : go.transform().children()) Visit(child->gameObject(), alpha, blocks, m, rect, false);
  }
};
}  // namespace

std::vector<UiDrawItem> CollectUiGraphics(World& w) {
  std::vector<UiDrawItem> out;
  for (Canvas* c : Canvas::RootCanvasesInDrawOrder(w)) {
    Walk walk{c, c->canvasToWorldMatrix(), {}, out};
    for (Button* b : c->gameObject().GetComponentsInChildren<Button>())
      if (Graphic* g = b->tintTarget()) walk.tints[g] = b->currentTint();
    // Groups above the canvas count too.
    float alpha = 1;
    bool blocks = true;
    if (Transform* p = c->transform().parent()) {
      alpha = CanvasGroup::AlphaOf(p->gameObject());
      blocks = CanvasGroup::BlocksRaycasts(p->gameObject());
    }
    const Transform* above = c->transform().parent();
    walk.Visit(c->gameObject(), alpha, blocks, Matrix4x4{}, above ? RectTransform::RectOf(*above) : Rect{}, true);
  }
  return out;
}

}  // namespace kestrel
