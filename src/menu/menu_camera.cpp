/*
 * Orbits the camera round a target, by drag or by a slow drift when nobody drags. Update first
 * turns by the offsets left from the frame before, then reads the pointer into new offsets, halves
 * them and aims at the target. Sideways turns go to _tempRig, up and down turns to the camera
 * itself. LateUpdate then puts the drift into xOffset unless a drag is on.
 */
#include "menu/menu_camera.h"

#include <cmath>

#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"

namespace kestrel {

namespace {
constexpr float kSwingDegPerUnit = 50;
constexpr float kPitchDegPerUnit = -20;
constexpr float kIdleDrift = 0.05f;

// Pitch in -180..180 so a camera tilted slightly up reads negative.
float SignedPitch(const Transform& t) {
  // Angles are expected as 0 to 360, so 350 becomes -10. Unconverted, the clamp in Update would
  // take a slight upward tilt for a steep downward one and throw the camera to 50.
  float x = t.localEulerAngles().x;
  return x > 180 ? x - 360 : x;
}

// Like the helpers below, this prefers touches and falls back to the mouse only when there are
// none.
bool PointerHeld() { return Input::touchCount() > 0 || Input::GetMouseButton(0); }
bool PointerDown() {
  if (Input::touchCount() > 0) return Input::GetTouch(0).phase == TouchPhase::Began;
  return Input::GetMouseButtonDown(0);
}
bool PointerUp() {
  if (Input::touchCount() > 0) {
    TouchPhase p = Input::GetTouch(0).phase;
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
  }
  return Input::GetMouseButtonUp(0);
}
Vector3 PointerPosition() {
  Vector2 p = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
  return {p.x, p.y, 0};
}
}  // namespace

void MenuCamera::Start() {
  mee = this;
  touchLeftLimit = 0;
  touchRightLimit = static_cast<float>(Screen::width());
  if (Image* overlay = fadeOverlay.get()) {
    Color c = overlay->color;
    // Starts half opaque and fades to clear within a second.
    c.a = 0.5f;
    overlay->color = c;
    // The tween's callbacks hold this reference and test it on each call, since the overlay may be
    // gone before the fade ends.
    Ref<Image> img(overlay);
    Tween::Alpha(
        overlay->gameObject(), 0, 1.0f, [img] { return img ? img->color.a : 0.0f; },
        [img](float a) {
          if (img) img->color.a = a;
        });
  }
}

void MenuCamera::Update() {
  Transform& cam = transform();
  Vector3 e = cam.localEulerAngles();
  float pitch = Mathf::Clamp(SignedPitch(cam), 0.0f, 50.0f);
  cam.setLocalEulerAngles({pitch, e.y, e.z});

  GameObject* tgt = target.get();
  float dt = Time::deltaTime();
  if (_rotateAround && tgt) {
    Vector3 centre = tgt->transform().position();
    // An offset of 1 turns the rig 50 degrees a second, or 1 degree in a 0.02 s frame.
    if (GameObject* rig = _tempRig.get()) rig->transform().RotateAround(centre, Vector3::up(), xOffset * kSwingDegPerUnit * dt);
    float p = SignedPitch(cam);
    // The pitch factor is negative, so a negative offset raises the pitch, allowed below 25, and a
    // positive one lowers it, allowed above 5. Testing by direction lets a camera at one limit
    // still move back.
    if ((yOffset1 < 0 && p < 25) || (yOffset1 > 0 && p > 5))
      cam.RotateAround(centre, cam.right(), yOffset1 * kPitchDegPerUnit * dt);

    // The drag area is the whole window, which a resize may have widened since Start.
    touchRightLimit = static_cast<float>(Screen::width());
    Vector3 pos = PointerPosition();
    // Leaving the area ends the drag, and coming back with the pointer still held does not resume
    // it: only a new press does.
    if (PointerHeld() && pos.x > touchLeftLimit && pos.x < touchRightLimit) {
      if (PointerDown()) {
        initialPos = pos;
        isSingleTouchEnabled = true;
      } else if (PointerUp() && isSingleTouchEnabled) {
        isSingleTouchEnabled = false;
      }
    } else {
      isSingleTouchEnabled = false;
    }
  }

  if (isSingleTouchEnabled) {
    Vector3 pos = PointerPosition();
    xDiff = pos.x - initialPos.x;
    // Keeps the last sideways direction through frames without movement, for the drift to follow.
    if (xDiff != 0) tempXDiff = xDiff;
    yDiff = pos.y - initialPos.y;
    // Moves the start along, so each difference covers one frame and not the whole drag.
    initialPos = pos;
    if (std::fabs(xDiff) > 0.01f) xOffset = xDiff * response;
    if (std::fabs(yDiff) > 0.01f) yOffset1 = yDiff * response;
    yOffset1 = Mathf::Clamp(yOffset1, -10.0f, 10.0f);
  }

  // Halved per frame, whatever its length: with the pointer held still, an offset of 8 is 4 for
  // the next turn, then 2, then 1.
  xOffset *= 0.5f;
  yOffset1 *= 0.5f;
  if (tgt) cam.LookAt(tgt->transform().position());
}

// Writes the drift anew after each Update, so the halving never wears it down. It follows the last
// drag's direction, and goes the negative way if there was none.
void MenuCamera::LateUpdate() {
  if (isSingleTouchEnabled || !_rotateAround) return;
  xDiff = tempXDiff > 0 ? kIdleDrift : -kIdleDrift;
  xOffset = xDiff * response;
}

void MenuCamera::MoveTheCamera() { xOffset -= 180; }

// The distance is measured along world z only; with the 10 units of height, a startCameraDis of 10
// puts the camera about 14.1 from the target.
void MenuCamera::SetCameraDistance() {
  GameObject* tgt = target.get();
  if (!tgt) return;
  Vector3 c = tgt->transform().position();
  transform().setPosition(c + Vector3{0, 10, -startCameraDis});
  transform().LookAt(c);
}

void MenuCamera::Reflect(Reflector<MenuCamera>& r) {
  r.StaticField("mee", &MenuCamera::mee)
      .Field("target", &MenuCamera::target)
      .Field("_tempRig", &MenuCamera::_tempRig)
      .Field("_rotateAround", &MenuCamera::_rotateAround)
      .Field("startCameraDis", &MenuCamera::startCameraDis)
      .Field("response", &MenuCamera::response)
      .Field("xOffset", &MenuCamera::xOffset)
      .Field("yOffset1", &MenuCamera::yOffset1)
      .Field("xDiff", &MenuCamera::xDiff)
      .Field("yDiff", &MenuCamera::yDiff)
      .Field("tempXDiff", &MenuCamera::tempXDiff)
      .Field("initialPos", &MenuCamera::initialPos)
      .Field("isSingleTouchEnabled", &MenuCamera::isSingleTouchEnabled)
      .Field("touchLeftLimit", &MenuCamera::touchLeftLimit)
      .Field("touchRightLimit", &MenuCamera::touchRightLimit)
      .Method("MoveTheCamera", &MenuCamera::MoveTheCamera)
      .Method("SetCameraDistance", &MenuCamera::SetCameraDistance);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::MenuCamera)
