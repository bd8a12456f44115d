#pragma once
// Wall-clip protection, on "Cameras": each frame it puts the camera back on its place
// behind the pivot, pulled in when something solid stands between it and a point above the
// rider's head, so the view never ends up inside a wall, nor (pulled in close, leaving the
// start container) inside the rider or the bike. It also shows the bike camera's choice:
// one of the bike's viewpoints (the aim turning it), or, while the rider lies thrown off,
// a look at the rider from where the camera was. Switched off while the camera tumbles in a
// crash.
#include "platform/core/field_registry.h"

namespace kestrel {

class WallClipProtection : public Component {
  KESTREL_COMPONENT(WallClipProtection)
 public:
  Ref<GameObject> pivot;
  Ref<GameObject> cameraObject;
  Vector3 offset{0, 2.4f, -5.5f};  // metres, the camera's place in the pivot's space
  Vector3 lookAt{0, 1.4f, 6.0f};   // metres, the point it looks at in the pivot's space
  // Metres, in the rig's (the bike's) space: above the rider's helmet. The camera is pulled
  // in along the line from here, so it comes no nearer the rider than this.
  Vector3 headPoint{0, 2.3f, -0.2f};
  float clipMargin = 0.3f;         // metres kept between the camera and an obstacle
  int layerMask = ~(1 << 2);       // layers that block the view (all but "Ignore Raycast")

  void LateUpdate() override;
  // Where the camera can stand on the way from the head point to `desired`.
  Vector3 ClearPlace(Vector3 desired) const;

  static void Reflect(Reflector<WallClipProtection>& r);

 private:
  // Where the camera watches a thrown-off rider from.
  Vector3 watchFrom_;
  bool watchingRider_ = false;
};

}  // namespace kestrel
