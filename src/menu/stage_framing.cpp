#include "menu/stage_framing.h"

#include <algorithm>
#include <cmath>

#include "menu/page_handler.h"
#include "models/stage_models.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"

namespace kestrel {

namespace {

float ScaleFactor(const Ref<Canvas>& canvas) {
  if (const Canvas* c = canvas.get()) return c->scaleFactor();
  const float w = static_cast<float>(std::max(1, Screen::width())) / Screen::kReferenceWidth;
  const float h = static_cast<float>(std::max(1, Screen::height())) / Screen::kReferenceHeight;
  return std::sqrt(w * h);
}

}  // namespace

void StageFraming::OnEnable() { snap_ = true; }

bool StageFraming::SubjectBox(Bounds& out) const {
  for (const Ref<GameObject>& s : subjects) {
    const GameObject* go = s.get();
    if (!go || !go->activeInHierarchy()) continue;
    // Models turn with their slot on the set's axis.
    const Transform* slot = go->transform().parent();
    const Vector3 axis = (slot ? *slot : go->transform()).position();
    // Widest reach from the vertical axis, and the height range, of every shown mesh.
    float radius = 0, low = Mathf::Infinity, high = -Mathf::Infinity;
    models::ForEachMeshCorner(*go, [&](Vector3 w) {
      radius = std::max(radius, std::hypot(w.x - axis.x, w.z - axis.z));
      low = std::min(low, w.y);
      high = std::max(high, w.y);
    });
    if (low > high) continue;
    out = {{axis.x - radius, low, axis.z - radius}, {axis.x + radius, high, axis.z + radius}};
    return true;
  }
  return false;
}

Bounds StageFraming::SpotPixels() const {
  StageSpot spot = fallback;
  if (const PageHandler* h = PageHandler::instance.get()) {
    const size_t page = static_cast<size_t>(h->pageType);
    if (page < spots.size()) spot = spots[page];
  }
  const float s = ScaleFactor(canvas);
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  Bounds px{{spot.left * s, spot.bottom * s, 0}, {w - spot.right * s, h - spot.top * s, 0}};
  // A window too small for the margins still gets a spot around their middle.
  for (int a = 0; a < 2; ++a)
    if (px.max[a] - px.min[a] < 1) px.min[a] = px.max[a] = (px.min[a] + px.max[a]) * 0.5f, px.max[a] += 1;
  return px;
}

void StageFraming::LateUpdate() {
  const float blend = snap_ ? 1.0f : 1.0f - std::exp(-easeRate * static_cast<float>(Time::unscaledDeltaTime()));
  snap_ = false;
  Aim(blend);
}

void StageFraming::Aim(float blend) {
  Camera* cam = gameObject().GetComponent<Camera>();
  if (!cam) return;
  float fov = restFov;
  Vector2 shift{0, 0};
  Bounds box;
  if (SubjectBox(box)) {
    const Bounds spot = SpotPixels();
    const float W = static_cast<float>(std::max(1, Screen::width())), H = static_cast<float>(std::max(1, Screen::height()));
    const Transform& t = cam->transform();
    const Vector3 centre = box.center(), ext = box.extents();
    const float depth = Vector3::Dot(centre - t.position(), t.forward());
    if (depth > cam->nearClipPlane) {
      // The swept cylinder seen from above a little: its height foreshortened, its top disc
      // adding depth.
      const float sinPitch = Mathf::Clamp(-t.forward().y, -1.0f, 1.0f);
      const float cosPitch = std::sqrt(1 - sinPitch * sinPitch);
      const float halfH = ext.y * cosPitch + ext.x * std::fabs(sinPitch), halfW = ext.x;
      const float spotW = (spot.max.x - spot.min.x) * fill, spotH = (spot.max.y - spot.min.y) * fill;
      // Half the view's height at unit depth, so that both outlines fit their side of the spot.
      const float tanHalf = std::max(halfH / depth * H / spotH, halfW / depth * H / spotW);
      fov = Mathf::Clamp(2 * std::atan(tanHalf) * Mathf::Rad2Deg, minFov, maxFov);
      fov = Mathf::Lerp(cam->fieldOfView, fov, blend);
      // Where the centre falls with that zoom and no shift, and the shift that brings it to
      // the spot's centre.
      const Vector3 v = cam->worldToCameraMatrix().MultiplyPoint3x4(centre);
      const float th = std::tan(fov * Mathf::Deg2Rad * 0.5f);
      const Vector2 at{0.5f + 0.5f * v.x / (v.z * th * cam->aspect()), 0.5f + 0.5f * v.y / (v.z * th)};
      shift = {(spot.min.x + spot.max.x) * 0.5f / W - at.x, (spot.min.y + spot.max.y) * 0.5f / H - at.y};
      cam->fieldOfView = fov;
      cam->lensShift = {Mathf::Lerp(cam->lensShift.x, shift.x, blend), Mathf::Lerp(cam->lensShift.y, shift.y, blend)};
      return;
    }
  }
  cam->fieldOfView = Mathf::Lerp(cam->fieldOfView, fov, blend);
  cam->lensShift = {Mathf::Lerp(cam->lensShift.x, shift.x, blend), Mathf::Lerp(cam->lensShift.y, shift.y, blend)};
}

void StageFraming::Reflect(Reflector<StageFraming>& r) {
  r.Field("subjects", &StageFraming::subjects)
      .Field("canvas", &StageFraming::canvas)
      .Field("fill", &StageFraming::fill)
      .Field("minFov", &StageFraming::minFov)
      .Field("maxFov", &StageFraming::maxFov)
      .Field("restFov", &StageFraming::restFov)
      .Field("easeRate", &StageFraming::easeRate);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::StageFraming)
