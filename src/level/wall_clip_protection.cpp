#include "level/wall_clip_protection.h"

#include "platform/physics/physics.h"
#include "vehicles/bike_camera.h"
#include "vehicles/bike_control.h"

namespace kestrel {

Vector3 WallClipProtection::ClearPlace(Vector3 desired) const {
  const Vector3 from = transform().TransformPoint(headPoint);
  const Vector3 toCamera = desired - from;
  const float length = toCamera.magnitude();
  if (length <= 1e-4f) return desired;
  const Vector3 dir = toCamera / length;
  // The player's own bike is not a wall: only static scenery pulls the camera in.
  for (const RaycastHit& hit : Physics::RaycastAll(from, dir, length + clipMargin, layerMask)) {
    if (hit.rigidbody) continue;
    return from + dir * std::max(0.0f, hit.distance - clipMargin);
  }
  return desired;
}

void WallClipProtection::LateUpdate() {
  GameObject* p = pivot.get();
  GameObject* cam = cameraObject.get();
  if (!p || !cam) return;
  BikeCamera* chooser = BikeCamera::instance.get();
  const BikeControl* bike = chooser ? chooser->bikeScript() : nullptr;
  if (bike && bike->crash && chooser->BikerMan) {
    // The camera hangs below the pivot, which follows the bike: hold its place in the world.
    if (!watchingRider_) watchFrom_ = cam->transform().position();
    watchingRider_ = true;
    cam->transform().setPosition(watchFrom_);
    cam->transform().LookAt(chooser->BikerMan->position());
    return;
  }
  watchingRider_ = false;
  if (chooser && chooser->currentView()) {
    // The bike camera's node stands on the viewpoint; the aim turns the view from there.
    cam->transform().setPosition(ClearPlace(chooser->transform().position()));
    cam->transform().setRotation(chooser->transform().rotation() * p->transform().localRotation());
    return;
  }
  cam->transform().setPosition(ClearPlace(p->transform().TransformPoint(offset)));
  cam->transform().LookAt(p->transform().TransformPoint(lookAt));
}

void WallClipProtection::Reflect(Reflector<WallClipProtection>& r) {
  r.Field("pivot", &WallClipProtection::pivot)
      .Field("cameraObject", &WallClipProtection::cameraObject)
      .Field("offset", &WallClipProtection::offset)
      .Field("lookAt", &WallClipProtection::lookAt)
      .Field("headPoint", &WallClipProtection::headPoint)
      .Field("clipMargin", &WallClipProtection::clipMargin)
      .Field("layerMask", &WallClipProtection::layerMask);
}

KESTREL_REGISTER(WallClipProtection)

}  // namespace kestrel
