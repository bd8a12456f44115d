#include "combat/gun_holder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"

namespace kestrel {

void GunHolder::LateUpdate() {
  Camera* cam = viewCamera.get();
  if (!cam) return;
  float floor = 0;
  if (GameObject* control = keepAbove.get())
    if (auto* rt = control->GetComponent<RectTransform>()) {
      std::array<Vector2, 4> corners;
      if (control->activeInHierarchy() && rt->GetScreenCorners(corners) && cam->pixelHeight() > 0)
        floor = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y}) / static_cast<float>(cam->pixelHeight());
    }
  Place(cam->aspect(), floor);
}

void GunHolder::Place(float aspect, float floor) {
  Camera* cam = viewCamera.get();
  const float fov = cam ? cam->fieldOfView : 60;
  const float halfH = std::tan(fov * Mathf::Deg2Rad * 0.5f) * depth;
  const float vy = std::max(viewportPoint.y, floor + clearance);
  const Vector3 at{(viewportPoint.x * 2 - 1) * halfH * aspect, (vy * 2 - 1) * halfH, depth};
  transform().setLocalPosition(at);
  transform().setLocalRotation(Quaternion::LookRotation(Vector3{0, 0, aimDistance} - at, Vector3::up()));
}

void GunHolder::Reflect(Reflector<GunHolder>& r) {
  r.Field("viewCamera", &GunHolder::viewCamera)
      .Field("keepAbove", &GunHolder::keepAbove)
      .Field("viewportPoint", &GunHolder::viewportPoint)
      .Field("clearance", &GunHolder::clearance)
      .Field("depth", &GunHolder::depth)
      .Field("aimDistance", &GunHolder::aimDistance)
      .Method("Place", &GunHolder::Place);
}

KESTREL_REGISTER(GunHolder)

}  // namespace kestrel
