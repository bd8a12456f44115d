#pragma once
// Holds the player's guns in view, on "PlayerGuns" under the main camera: the grip near the
// right edge of the screen, above the fire control and pointing at the crosshair, at any
// window shape. The held guns are drawn by their own camera on their own layer, so they stay
// in front of the world and never sink into a wall the bike is riding along.
#include "platform/core/field_registry.h"

namespace kestrel {

class Camera;

class GunHolder : public Component {
  KESTREL_COMPONENT(GunHolder)
 public:
  // The layer of every part of a held gun; only `viewCamera` draws it.
  static constexpr int kHeldGunLayer = 29;

  Ref<Camera> viewCamera;               // the camera that draws the held guns
  Ref<GameObject> keepAbove;            // a screen control the gun never covers
  Vector2 viewportPoint{0.94f, 0.34f};  // where the grip sits, viewport units (0..1 from bottom left)
  float clearance = 0.13f;              // screen heights kept between `keepAbove`'s top and the grip
  float depth = 0.62f;                  // metres in front of the camera
  float aimDistance = 40;               // metres: the barrel points at the crosshair this far out

  void LateUpdate() override;
  // The grip's place and turn in the camera's space, for a screen of `aspect` (width over
  // height) whose lowest free height is `floor` (viewport units).
  void Place(float aspect, float floor);

  static void Reflect(Reflector<GunHolder>& r);
};

}  // namespace kestrel
