/*
 * Turns the camera pivot with one finger at a time. Touches set a yaw and a pitch speed, Turn adds
 * these to the pivot's angles, and Update shrinks them every frame, so the view coasts to rest.
 * StoreFingerID and rotationFingerId together decide which finger aims.
 */
#include "combat/camera_touch_movement_control.h"

#include <cmath>

#include "combat/touch_region.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace kestrel {

void CameraTouchMovementControl::Awake() {
  Instance = this;
  Camera* cam = Camera::main();
  if (transform().childCount() > 0)
    if (auto* own = transform().GetChild(0)->gameObject().GetComponent<Camera>()) cam = own;
  if (!cam) return;
  cam->layerCullDistances.fill(0);
  for (int layer : kNearLayers) cam->layerCullDistances[static_cast<size_t>(layer)] = kNearLayerCullDistance;
  cam->layerCullDistances[kSceneryLayer] = kSceneryCullDistance;
}

void CameraTouchMovementControl::Start() { eulerAngle = transform().localEulerAngles(); }

void CameraTouchMovementControl::Turn() {
  const Vector3 e = transform().localEulerAngles();
  // Pitch is subtracted, so a finger moving up lowers the x angle; roll is forced to 0 on every
  // turn.
  eulerAngle = {e.x - yOffset, e.y + xOffset, 0};
  transform().setLocalEulerAngles(eulerAngle);
}

void CameraTouchMovementControl::Update() {
  if (LevelFailRoateCam) {
    // Setting the speeds afresh each frame keeps the decay further down from stopping this turn.
    // With response 0.1 the yaw step here is 3 * 0.1 * 0.95 = 0.285 degrees.
    xDiff = yDiff = 3;
    xOffset = 3 * response * 0.95f;
    yOffset = 3 * response * 0.9f;
    const Vector3 e = transform().localEulerAngles();
    eulerAngle = {Mathf::Clamp(e.x - yOffset, yMinLimit, yMaxLimit), e.y + xOffset, 0};
    transform().setLocalEulerAngles(eulerAngle);
  }

  TouchRegion* region = TouchRegion::Instance.get();
  const bool pressed = region && region->ControlsPressed;
  const bool released = region && region->ControlsReleased;
  for (const Touch& t : Input::touches()) {
    const Vector3 at{t.position.x, t.position.y, 0};
    if (t.phase == TouchPhase::Began) {
      // Clearing StoreFingerID locks the aim to this finger; another one put down meanwhile lands
      // in the position slot instead.
      if (pressed && StoreFingerID) {
        rotationRef = at;
        rotationFingerId = t.fingerId;
        StoreFingerID = false;
      } else {
        positionRef = at;
        positionFingerId = t.fingerId;
      }
    }
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled || released) {
      if (t.fingerId == positionFingerId) positionFingerId = -1;
      if (t.fingerId == rotationFingerId) {
        rotationFingerId = -1;
        StoreFingerID = true;
      }
      continue;
    }
    if (t.fingerId == positionFingerId) Log("Controls Pressed");
    if (t.fingerId != rotationFingerId) continue;
    xDiff = at.x - rotationRef.x;
    yDiff = at.y - rotationRef.y;
    rotationRef = at;
    // A finger held still keeps the previous speeds.
    if (std::fabs(xDiff) > 0.01f) xOffset = xDiff * response;
    if (std::fabs(yDiff) > 0.01f) yOffset = yDiff * response;
    // For 20 pixels to the right at response 0.1, xOffset becomes 2, then 1.9, and Turn applies
    // it. The shared step after the loop damps it to 1.805 and turns again, 3.705 degrees in all
    // for that frame.
    xOffset *= 0.95f;
    yOffset *= 0.9f;
    Turn();
  }

  xOffset *= 0.95f;
  yOffset *= 0.9f;
  Turn();

  const Vector3 local = transform().localPosition();
  // Each frame closes a share of the remaining gap, 4 percent at 0.02 s and speed 2, so the motion
  // slows towards the target.
  if (local != targetPos) transform().setLocalPosition(Vector3::Lerp(local, targetPos, Time::deltaTime() * f_PosLerpSpeed));
}

void CameraTouchMovementControl::Reflect(Reflector<CameraTouchMovementControl>& r) {
  r.StaticField("Instance", &CameraTouchMovementControl::Instance)
      .Field("xDiff", &CameraTouchMovementControl::xDiff)
      .Field("yDiff", &CameraTouchMovementControl::yDiff)
      .Field("xOffset", &CameraTouchMovementControl::xOffset)
      .Field("yOffset", &CameraTouchMovementControl::yOffset)
      .Field("eulerAngle", &CameraTouchMovementControl::eulerAngle)
      .Field("response", &CameraTouchMovementControl::response)
      .Field("yMinLimit", &CameraTouchMovementControl::yMinLimit)
      .Field("yMaxLimit", &CameraTouchMovementControl::yMaxLimit)
      .Field("positionRef", &CameraTouchMovementControl::positionRef)
      .Field("positionFingerId", &CameraTouchMovementControl::positionFingerId)
      .Field("rotationRef", &CameraTouchMovementControl::rotationRef)
      .Field("rotationFingerId", &CameraTouchMovementControl::rotationFingerId)
      .Field("StoreFingerID", &CameraTouchMovementControl::StoreFingerID)
      .Field("LevelFailRoateCam", &CameraTouchMovementControl::LevelFailRoateCam)
      .Field("targetPos", &CameraTouchMovementControl::targetPos)
      .Field("f_PosLerpSpeed", &CameraTouchMovementControl::f_PosLerpSpeed);
}

KESTREL_REGISTER(CameraTouchMovementControl)

}  // namespace kestrel
