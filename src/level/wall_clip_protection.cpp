#include "level/wall_clip_protection.h"

#include "platform/physics/physics.h"

namespace kestrel {

void WallClipProtection::LateUpdate() {
  GameObject* p = pivot.get();
  GameObject* cam = cameraObject.get();
  if (!p || !cam) return;
  const Vector3 from = p->transform().position() + Vector3(0, 0.8f, 0);
  const Vector3 desired = p->transform().TransformPoint(offset);
  Vector3 place = desired;
  const Vector3 toCamera = desired - from;
  const float length = toCamera.magnitude();
  if (length > 1e-4f) {
    const Vector3 dir = toCamera / length;
    // The player's own bike is not a wall: only static scenery pulls the camera in.
    for (const RaycastHit& hit : Physics::RaycastAll(from, dir, length + clipMargin, layerMask)) {
      if (hit.rigidbody) continue;
      place = from + dir * std::max(0.0f, hit.distance - clipMargin);
      break;
    }
  }
  cam->transform().setPosition(place);
  cam->transform().LookAt(p->transform().TransformPoint(lookAt));
}

void WallClipProtection::Reflect(Reflector<WallClipProtection>& r) {
  r.Field("pivot", &WallClipProtection::pivot)
      .Field("cameraObject", &WallClipProtection::cameraObject)
      .Field("offset", &WallClipProtection::offset)
      .Field("lookAt", &WallClipProtection::lookAt)
      .Field("clipMargin", &WallClipProtection::clipMargin)
      .Field("layerMask", &WallClipProtection::layerMask);
}

KESTREL_REGISTER(WallClipProtection)

}  // namespace kestrel
