#pragma once
// An enemy's gun: bursts on a fixed timer from creation (first at 10 s, 1 s long, then
// `shootDelay` apart); while a burst is on and play runs it turns towards the player's bike
// and every frame its ray reaches the player drains health. Every few frames of a burst one
// round is a tracer, so the player sees where the fire comes from and where it goes.
#include "platform/core/field_registry.h"
#include "platform/physics/physics.h"

namespace kestrel {

class Image;
class ShootableBox;

class EnemyGun : public Component {
  KESTREL_COMPONENT(EnemyGun)
 public:
  Ref<GameObject> gunEndPoint;  // the muzzle; the ray starts here along its forward
  Ref<GameObject> muzzleFlash;  // shown while a burst is on, flaring with each tracer
  bool shoot = false;           // a burst is on
  float shootDelay = 3;         // seconds between bursts; the level's value at the first frame
  int igray = Physics::DefaultRaycastLayers;
  Ref<GameObject> playerBloodEff;
  Ref<Image> playerHealthBar;
  float playerDamageAmount = 0;  // health lost per frame of hit
  Ref<GameObject> currentPlayerCollider;  // what the gun aims at
  float shootRange = 50;         // metres
  Ref<GameObject> topPivote;     // the turret
  Ref<ShootableBox> owner;       // the target this gun sits on, if any: shot down, it stops firing

  static constexpr double kFirstBurstSeconds = 10;
  static constexpr double kBurstSeconds = 1;
  // The ray hits every frame of a burst; sparks fly off the bike at most this often.
  static constexpr double kSparkSeconds = 0.12;
  // One tracer (and muzzle flare) this often while a burst is on.
  static constexpr double kTracerSeconds = 0.09;

  void Awake() override;
  void Start() override;
  void Update() override;

  void GetCurrentPlayer();
  void AutoShootTrue();
  void AutoShootFalse();

  static void Reflect(Reflector<EnemyGun>& r);

 private:
  void ShowRound(const Vector3& from, const Vector3& to, const RaycastHit* struck);
  double nextSpark_ = 0;
  double nextTracer_ = 0;
  double lastTracer_ = -1;
  int rounds_ = 0;
};

}  // namespace kestrel
