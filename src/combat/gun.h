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
  // The recoiling model. While "gunanim" is on it sits `recoilDistance` metres back.
  Ref<GameObject> gunAnim;
  bool gunanim = false;
  float recoilDistance = 0.06f;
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

  static void Reflect(Reflector<Gun>& r);

 private:
  Routine ShotEffect();
  Routine ShellForce();
  void SetRecoil(bool on);

  Vector3 gunAnimRest_;
  Ref<GameObject> doorHit_;  // the door of the shot being handled
};

}  // namespace kestrel
