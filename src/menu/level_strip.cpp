#include "menu/level_strip.h"

#include <algorithm>

#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace kestrel {

float LevelStrip::Clamp(float v) const {
  return std::clamp(v, std::min(firstPageX(), lastPageX()), std::max(firstPageX(), lastPageX()));
}

float LevelStrip::x() const {
  GameObject* list = content.get();
  return list ? list->transform().localPosition().x : firstPageX();
}

void LevelStrip::Update() {
  // The arrows say whether there is more to see that way.
  const float at = x();
  if (GameObject* b = previousBtn.get()) b->SetActive(at < firstPageX() - 1);
  if (GameObject* b = nextBtn.get()) b->SetActive(at > lastPageX() + 1);
}

void LevelStrip::OnBeginDrag(PointerEventData& e) {
  // A slide is not a tap on the level it started on.
  e.eligibleForClick = false;
  if (GameObject* list = content.get()) Tween::Cancel(*list);
}

void LevelStrip::OnDrag(PointerEventData& e) {
  GameObject* list = content.get();
  if (!list) return;
  const RectTransform* rt = list->GetComponent<RectTransform>();
  const Canvas* canvas = rt ? rt->canvas() : nullptr;
  const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
  Vector3 p = list->transform().localPosition();
  p.x = Clamp(p.x + e.delta.x / scale);
  list->transform().setLocalPosition(p);
}

void LevelStrip::OnEndDrag(PointerEventData&) {}

void LevelStrip::MoveTo(float to) {
  GameObject* list = content.get();
  if (!list) return;
  Tween::Cancel(*list);
  Tween::MoveLocalX(*list, Clamp(to), pageSeconds).setEase(Ease::easeOutSine);
}

// From wherever a drag left the list: the next page is the first one past the left edge of
// what shows, the previous one the first one before it (the list moves left to go on).
void LevelStrip::NextPage() {
  const float at = x();
  auto next = std::find_if(pageX.begin(), pageX.end(), [at](float p) { return p < at - 1; });
  if (next != pageX.end()) MoveTo(*next);
}

void LevelStrip::PreviousPage() {
  const float at = x();
  auto previous = std::find_if(pageX.rbegin(), pageX.rend(), [at](float p) { return p > at + 1; });
  if (previous != pageX.rend()) MoveTo(*previous);
}

void LevelStrip::Reflect(Reflector<LevelStrip>& r) {
  r.Field("content", &LevelStrip::content)
      .Field("pageX", &LevelStrip::pageX)
      .Field("pageSeconds", &LevelStrip::pageSeconds)
      .Field("previousBtn", &LevelStrip::previousBtn)
      .Field("nextBtn", &LevelStrip::nextBtn)
      .Property("x", [](LevelStrip& s) { return s.x(); })
      .Method("NextPage", &LevelStrip::NextPage)
      .Method("PreviousPage", &LevelStrip::PreviousPage);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::LevelStrip)
