#include "level/wall_clip_protection.h"

namespace kestrel {

void WallClipProtection::LateUpdate() {
  GameObject* p = pivot.get();
  GameObject* cam = cameraObject.get();
  if (!p || !cam) return;
  const Vector3 from = p->transform().position();
  const Vector3 desired = p->transform().TransformPoint(offset);
  Vector3 place = desired;
  (void)from;
  cam->transform().setPosition(place);
  cam->transform().LookAt(from + Vector3(0, 0.8f, 0));
}

void WallClipProtection::Reflect(Reflector<WallClipProtection>& r) {
  r.Field("pivot", &WallClipProtection::pivot)
      .Field("cameraObject", &WallClipProtection::cameraObject)
      .Field("offset", &WallClipProtection::offset)
      .Field("clipMargin", &WallClipProtection::clipMargin);
}

KESTREL_REGISTER(WallClipProtection)

}  // namespace kestrel
