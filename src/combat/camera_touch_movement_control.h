#pragma once
// Touch aiming on the camera pivot (its first child is the camera): the finger that goes
// down on the touch region turns the pivot, with inertia after it lets go; optional
// automatic turn; easing of the pivot's local position; the camera's culling distances.
#include "platform/core/field_registry.h"

namespace kestrel {

class CameraTouchMovementControl : public Component {
  KESTREL_COMPONENT(CameraTouchMovementControl)
 public:
  static inline Ref<CameraTouchMovementControl> Instance;

  float xDiff = 0, yDiff = 0;      // pixels the aiming finger moved since the last frame
  float xOffset = 0, yOffset = 0;  // degrees per step (yaw, pitch), with inertia
  Vector3 eulerAngle;              // working copy of the pivot's Euler angles
  float response = 0.1f;           // degrees per pixel
  float yMinLimit = 10, yMaxLimit = 80;  // pitch limits of the automatic turn
  Vector3 positionRef;
  int positionFingerId = -1;
  Vector3 rotationRef;
  int rotationFingerId = -1;
  bool StoreFingerID = true;       // the next finger down on the region aims
  bool LevelFailRoateCam = false;  // the pivot turns on its own every frame
  Vector3 targetPos;
  float f_PosLerpSpeed = 2;

  // Layers not drawn beyond kNearLayerCullDistance metres.
  static constexpr int kNearLayers[] = {13, 19, 28};
  static constexpr float kNearLayerCullDistance = 50;
  // Street furniture and other small scenery: not drawn beyond kSceneryCullDistance metres,
  // where the fog has mostly swallowed it and its triangles would cost the frame for nothing.
  static constexpr int kSceneryLayer = 20;
  static constexpr float kSceneryCullDistance = 160;

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Reflect(Reflector<CameraTouchMovementControl>& r);

 private:
  void Turn();  // applies the current speeds to the pivot
};

}  // namespace kestrel
