#pragma once
// The player's bike camera and on-screen controls: a chase view with smoothed yaw and line of
// sight, switchable fixed viewpoints, a look at the rider after a crash, tilt steering while
// the level runs, and the operations the control buttons call.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace kestrel {

class BikeControl;
class Text;
class Rigidbody;

class BikeCamera : public Component {
  KESTREL_COMPONENT(BikeCamera)
 public:
  // The HUD's bike labels; only the gear label is written (with manual gears).
  struct BikeUIClass {
    Ref<Text> GearText;
  };

  static Ref<BikeCamera> instance;

  Ref<Transform> target;   // the bike
  Ref<Transform> BikerMan;  // the rider
  float smooth = 0.3f;      // seconds
  float distance = 5;       // metres behind the bike
  float height = 1;         // metres above it
  float Angle = 20;         // pitch, degrees
  std::vector<Ref<Transform>> cameraSwitchView;
  BikeUIClass BikeUI;
  int lineOfSightMask = 0;  // layers that block the view
  int Switch = 0;           // 0 chase view, n >= 1 viewpoint n

  void Awake() override;
  void Start() override;
  void Update() override;

  void InitBikeDetails();
  // The viewpoint being shown, or null in the chase view.
  Transform* currentView() const;
  void CameraSwitch();
  void SteerWithTilt();
  void ShowBikeUI();
  void RestBike();
  void PoliceLightSwitch();
  float AdjustLineOfSight(Vector3 from, Vector3 direction);
  // Controls.
  void BikeAccelForward(float amount);
  void BikeAccelBack(float amount);
  void BikeSteer(float amount);
  void BikeHandBrake(bool HBrakeing);
  void BikeShift(bool Shifting);

  float yawVelocity() const { return yVelocity; }
  float heldSteer() const { return heldSteer_; }
  // Takes the viewpoints and rider of a bike (bike selector, set-up).
  void TakeBike(Transform& bike);

  static void Reflect(Reflector<BikeCamera>& r);

 // The controller of the bike being followed, or null.
  BikeControl* bikeScript() const;

 private:
  float yVelocity = 0;
  // A steering control held down (-1..1, 0 = none): it steers instead of the tilt, so a
  // player without a tilt sensor steers with the buttons.
  float heldSteer_ = 0;
  int gearst = 0;
  float restTime = 0;
  Vector3 dir;
  int PLValue = 0;
};

}  // namespace kestrel
