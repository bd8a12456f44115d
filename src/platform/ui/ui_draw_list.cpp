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
struct Walk {
  Canvas* canvas;
  std::unordered_map<const Graphic*, Color> tints;
  std::vector<UiDrawItem>& out;

  void Visit(GameObject& go, float alpha, bool blocks) {
    if (!go.activeInHierarchy()) return;
    for (CanvasGroup* g : go.GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      alpha *= Mathf::Clamp01(g->alpha);
      blocks = blocks && g->blocksRaycasts;
    }
    if (RectTransform* rt = go.GetComponent<RectTransform>()) {
      for (Graphic* gr : go.GetComponents<Graphic>()) {
        if (!gr->isActiveAndEnabled()) continue;
        Color m{1, 1, 1, alpha};
        if (auto it = tints.find(gr); it != tints.end()) m = {it->second.r, it->second.g, it->second.b, it->second.a * alpha};
        out.push_back({gr, rt, canvas, rt->localToWorldMatrix(), m, gr->raycastTarget && blocks});
      }
    }
    for (Transform* child : go.transform().children()) Visit(child->gameObject(), alpha, blocks);
  }
};
}  // namespace

std::vector<UiDrawItem> CollectUiGraphics(World& w) {
  std::vector<UiDrawItem> out;
  for (Canvas* c : Canvas::RootCanvasesInDrawOrder(w)) {
    Walk walk{c, {}, out};
    for (Button* b : c->gameObject().GetComponentsInChildren<Button>())
      if (Graphic* g = b->tintTarget()) walk.tints[g] = b->currentTint();
    // Groups above the canvas count too.
    float alpha = 1;
    bool blocks = true;
    if (Transform* p = c->transform().parent()) {
      alpha = CanvasGroup::AlphaOf(p->gameObject());
      blocks = CanvasGroup::BlocksRaycasts(p->gameObject());
    }
    walk.Visit(c->gameObject(), alpha, blocks);
  }
  return out;
}

}  // namespace kestrel
