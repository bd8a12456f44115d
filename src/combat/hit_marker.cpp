/*
 * Flashes four ticks round the crosshair by running a countdown. Show restarts it, Update lowers
 * left_ and turns it into a 0 to 1 progress, and Place draws the ticks for that progress.
 */
#include "combat/hit_marker.h"

#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace kestrel {

namespace {
constexpr Vector2 kDiagonals[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
}

void HitMarker::Awake() { instance = this; }

void HitMarker::Start() {
  // Hides the ticks at the start, unless a hit has already come in.
  if (!showing()) Place(1);
}

void HitMarker::OnDestroy() {
  // A newer marker that has taken over instance keeps it.
  if (instance.get() == this) instance = nullptr;
}

void HitMarker::Show(bool kill) {
  kill_ = kill;
  total_ = left_ = kill ? killSeconds : hitSeconds;
  Place(0);
}

void HitMarker::Update() {
  if (left_ <= 0) return;
  left_ = std::max(0.0f, left_ - Time::deltaTime());
  Place(total_ > 0 ? 1.0f - left_ / total_ : 1.0f);
}

// `t` runs from 0 (the hit) to 1 (gone): the ticks close in and fade over the second half.
void HitMarker::Place(float t) {
  // Full strength until t = 0.5, then down: t = 0.75 gives 0.5.
  const float alpha = t >= 1 ? 0.0f : Mathf::Clamp01(2.0f * (1.0f - t));
  Color c = kill_ ? killColor : hitColor;
  c.a *= alpha;
  // 0.7071 splits the diagonal distance over both axes: 23 at t = 0 becomes 16.3 each.
  const float d = (distance + pop * (1.0f - t)) * 0.7071f;
  for (size_t i = 0; i < ticks.size(); ++i) {
    Image* tick = ticks[i].get();
    if (!tick) continue;
    tick->color = c;
    tick->gameObject().SetActive(alpha > 0);
    if (auto* rt = tick->gameObject().GetComponent<RectTransform>()) rt->setAnchoredPosition(kDiagonals[i] * d);
  }
}

void HitMarker::Reflect(Reflector<HitMarker>& r) {
  r.Field("hitSeconds", &HitMarker::hitSeconds)
      .Field("killSeconds", &HitMarker::killSeconds)
      .Property("showing", &HitMarker::showing)
      .Property("showingKill", &HitMarker::showingKill)
      .Method("Show", &HitMarker::Show);
}

KESTREL_REGISTER(HitMarker)

}  // namespace kestrel
