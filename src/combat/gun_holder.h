#pragma once
// Holds the player's guns in view, on "PlayerGuns" under the main camera: the grip near the
// right edge of the screen, the whole gun above the riding controls there and pointing at the
// crosshair, at any window shape. The held guns are drawn by their own camera on their own
// layer, so they stay in front of the world and never sink into a wall the bike rides along.
#include <vector>

#include "platform/core/field_registry.h"
#include "platform/render/mesh.h"

namespace kestrel {

class Camera;

class GunHolder : public Component {
  KESTREL_COMPONENT(GunHolder)
 public:
  // The layer of every part of a held gun; only `viewCamera` draws it.
  static constexpr int kHeldGunLayer = 29;

  Ref<Camera> viewCamera;                     // the camera that draws the held guns
  std::vector<Ref<GameObject>> keepAbove;     // screen controls the gun never covers
  Vector2 viewportPoint{0.94f, 0.34f};        // where the grip sits, viewport units (0..1 from bottom left)
  float clearance = 0.025f;                   // screen heights kept between the controls' top and the gun
  float depth = 0.62f;                        // metres in front of the camera
  float aimDistance = 40;                     // metres: the barrel points at the crosshair this far out

  void LateUpdate() override;
  // Places the grip for a screen of `aspect` (width over height) whose lowest free height is
  // `floor` (viewport units): at `viewportPoint`, or higher until the shown gun clears `floor`.
  void Place(float aspect, float floor);
  // The lowest point of the shown gun on the screen now, viewport units (1 with none shown).
  float GunBottom();

  static void Reflect(Reflector<GunHolder>& r);

 private:
  void AimFrom(float aspect, float viewportY);
  // The corners of the shown gun's parts in this object's space (empty with none shown).
  const std::vector<Vector3>& ShownGunPoints();

  Ref<GameObject> measured_;
  std::vector<Vector3> measuredPoints_;
};

}  // namespace kestrel
