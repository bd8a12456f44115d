#pragma once
// The orbiting camera of the menu's 3D display: it swings its rig around the target, follows
// horizontal and vertical drags, and keeps turning slowly in the direction of the last drag.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class Image;

class MenuCamera : public Component {
  KESTREL_COMPONENT(MenuCamera)
 public:
  static inline Ref<MenuCamera> mee;

  Ref<GameObject> target;    // the point orbited and looked at
  Ref<GameObject> _tempRig;  // swung around the target
  bool _rotateAround = true;
  float startCameraDis = 8;  // metres, used by SetCameraDistance
  float response = 2;        // drag pixels to turn rate
  float xOffset = 0, yOffset1 = 0;
  float xDiff = 0, yDiff = 0, tempXDiff = 0;
  Vector3 initialPos;
  bool isSingleTouchEnabled = false;
  float touchLeftLimit = 0, touchRightLimit = 0;
  // Full-screen overlay of the opening fade from half-dark; optional.
  Ref<Image> fadeOverlay;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  void MoveTheCamera();
  void SetCameraDistance();

  static void Reflect(Reflector<MenuCamera>& r);
};

}  // namespace kestrel
