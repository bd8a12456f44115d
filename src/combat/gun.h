#pragma once
// The player's gun: one hitscan shot per request from the screen centre along the main
// camera's view, with muzzle flash, recoil, sound, hit effect and an ejected shell. The
// first hit on the start container's door opens it.
#include "platform/core/field_registry.h"
#include "platform/physics/physics.h"

namespace kestrel {

class AudioSource;
class Camera;
class Rigidbody;

class Gun : public Component {
  KESTREL_COMPONENT(Gun)
 public:
  int gunDamage = 1;
  float fireRate = 0.25f;      // seconds; written into nextFire, no shot waits for it
  float weaponRange = 100;     // metres
  float hitForce = 100;        // newtons pushed into a hit body
  Ref<Camera> mainCam;
  float shotDuration = 0.001f;  // seconds: first wait of the shot sequence
  Ref<AudioSource> gunAudio;
  float nextFire = 0;
  // The recoiling model. Each time "gunanim" comes on it is kicked `recoilDistance` metres
  // back and `recoilLift` degrees muzzle-up, and springs back to where it started.
  Ref<GameObject> gunAnim;
  bool gunanim = false;
  float recoilDistance = 0.06f;
  float recoilLift = 4;  // degrees
  // The minigun's barrel cluster: spun up by each shot, winding down between bursts.
  Ref<GameObject> barrelSpin;
  Ref<GameObject> muzzleFlash;
  Ref<GameObject> hitParticle;
  Ref<GameObject> bulletShell;
  Ref<Rigidbody> bulletShellRgb;
  Vector3 bulletShellInitPos;
  Quaternion bulletShellInitRotation;
  RaycastHit hit;  // the last hit; its pointers are only valid in the frame of the shot
  int igray = Physics::DefaultRaycastLayers;
  bool doorsOpen = false;

  void Start() override;
  void Update() override;

  void OpenDoors();
  // One shot, exactly as a request in the frame update fires it.
  void Fire();

  // How hard a gun kicks: heavier hits and slower fire kick more.
  struct Recoil {
    float distance;  // metres
    float lift;      // degrees
  };
  static Recoil RecoilFor(int gunDamage, float fireRate);
  // The model's kick now (metres back, 0 at rest); the lift follows it.
  float recoilOffset() const { return recoil_; }
  float barrelSpinSpeed() const { return spinSpeed_; }  // degrees a second

  static void Reflect(Reflector<Gun>& r);

 private:
  void AnimateModel(float dt);
  void ShowFlash();
  void SettleShell();

  Routine ShotEffect();
  Routine ShellForce();
  void SetRecoil(bool on);

  Vector3 gunAnimRest_;
  Quaternion gunAnimRestRotation_;
  float recoil_ = 0, recoilSpeed_ = 0;  // the kick spring: metres, metres a second
  float spinSpeed_ = 0, spinAngle_ = 0;  // degrees a second, degrees
  int shots_ = 0;  // turns each flash a little, so no two shots look the same
  Ref<GameObject> doorHit_;  // the door of the shot being handled
};

}  // namespace kestrel
