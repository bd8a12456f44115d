#include "combat/enemy_gun.h"

#include "combat/combat_link.h"
#include "combat/impact_effects.h"
#include "combat/shootable_box.h"
#include "platform/ui/image.h"
#include "vehicles/bike_control.h"

namespace kestrel {

void EnemyGun::Awake() { Invoke("AutoShootTrue", kFirstBurstSeconds); }

void EnemyGun::Start() {
  if (!owner) owner = GetComponentInParent<ShootableBox>();
  CombatLink* level = Combat();
  if (auto fire = level ? level->enemyFire() : std::nullopt) {
    shootDelay = fire->shootDelay;
    playerDamageAmount = fire->playerDamageAmount;
  }
  if (level && level->hasController()) {
    playerBloodEff = level->bloodEffect();
    if (GameObject* bar = level->playerHealthBar()) playerHealthBar = bar->GetComponent<Image>();
  }
  Invoke("GetCurrentPlayer", 0.3);
}

void EnemyGun::GetCurrentPlayer() {
  CombatLink* level = Combat();
  GameObject* bike = level ? level->currentPlayerBike() : nullptr;
  if (!bike) return;
  // Aim at the bike's hit volume; a bike without a controller or volume is aimed at itself.
  currentPlayerCollider = bike;
  if (BikeControl* control = bike->GetComponent<BikeControl>())
    if (GameObject* collider = control->bikeCollider.get()) currentPlayerCollider = collider;
}

void EnemyGun::AutoShootTrue() {
  shoot = true;
  Invoke("AutoShootFalse", kBurstSeconds);
  if (GameObject* flash = muzzleFlash.get()) flash->SetActive(true);
}

void EnemyGun::AutoShootFalse() {
  shoot = false;
  if (GameObject* flash = muzzleFlash.get()) flash->SetActive(false);
  Invoke("AutoShootTrue", shootDelay);
}

void EnemyGun::Update() {
  CombatLink* level = Combat();
  if (!level || !level->startGame() || !shoot) return;
  // A target shot down stays in the scene through its fall or explosion, a few seconds; it
  // must not go on hitting the player meanwhile.
  if (const ShootableBox* box = owner.get(); box && box->currentHealth <= 0) return;
  GameObject* muzzle = gunEndPoint.get();
  if (GameObject* target = currentPlayerCollider.get()) {
    const Vector3 at = target->transform().position();
    for (GameObject* part : {topPivote.get(), muzzle}) {
      if (!part) continue;
      const Vector3 to = at - part->transform().position();
      if (to.sqrMagnitude() > 1e-8f) part->transform().setRotation(Quaternion::LookRotation(to));
    }
  }
  if (!muzzle) return;
  RaycastHit hit;
  if (!Physics::Raycast(muzzle->transform().position(), muzzle->transform().forward(), hit, shootRange, igray)) return;
  GameObject* victim = hit.gameObject();
  if (!victim || !victim->CompareTag("Player")) return;
  if (ImpactEffects* fx = ImpactEffects::instance.get(); fx && Time::time() >= nextSpark_) {
    nextSpark_ = Time::time() + kSparkSeconds;
    fx->Hit(hit.point, hit.normal, victim);
  }
  if (GameObject* blood = playerBloodEff.get()) blood->SetActive(true);
  Image* bar = playerHealthBar.get();
  if (bar) bar->fillAmount = Mathf::Clamp01(bar->fillAmount - playerDamageAmount);
  level->BloodFadeIn();
  if (bar && bar->fillAmount <= 0) level->YouCrashed();
}

void EnemyGun::Reflect(Reflector<EnemyGun>& r) {
  r.Field("gunEndPoint", &EnemyGun::gunEndPoint)
      .Field("muzzleFlash", &EnemyGun::muzzleFlash)
      .Field("shoot", &EnemyGun::shoot)
      .Field("shootDelay", &EnemyGun::shootDelay)
      .Field("igray", &EnemyGun::igray)
      .Field("playerBloodEff", &EnemyGun::playerBloodEff)
      .Field("playerHealthBar", &EnemyGun::playerHealthBar)
      .Field("playerDamageAmount", &EnemyGun::playerDamageAmount)
      .Field("currentPlayerCollider", &EnemyGun::currentPlayerCollider)
      .Field("shootRange", &EnemyGun::shootRange)
      .Field("topPivote", &EnemyGun::topPivote)
      .Field("owner", &EnemyGun::owner)
      .Method("GetCurrentPlayer", &EnemyGun::GetCurrentPlayer)
      .Method("AutoShootTrue", &EnemyGun::AutoShootTrue)
      .Method("AutoShootFalse", &EnemyGun::AutoShootFalse);
}

KESTREL_REGISTER(EnemyGun)

}  // namespace kestrel
