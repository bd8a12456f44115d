#pragma once
// Wall-clip protection, on "Cameras": each frame it puts the camera back on its place
// behind the pivot, pulled in towards the pivot when something solid stands between them,
// so the view never ends up inside a wall. Switched off while the camera tumbles in a crash.
#include "platform/core/field_registry.h"

namespace kestrel {

class WallClipProtection : public Component {
  KESTREL_COMPONENT(WallClipProtection)
 public:
  Ref<GameObject> pivot;
  Ref<GameObject> cameraObject;
  Vector3 offset{0, 2.4f, -5.5f};  // metres, the camera's place in the pivot's space
  Vector3 lookAt{0, 1.4f, 6.0f};   // metres, the point it looks at in the pivot's space
  float clipMargin = 0.3f;         // metres kept between the camera and an obstacle
  int layerMask = ~(1 << 2);       // layers that block the view (all but "Ignore Raycast")

  void LateUpdate() override;

  static void Reflect(Reflector<WallClipProtection>& r);
};

}  // namespace kestrel
