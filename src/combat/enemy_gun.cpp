/*
 * Fires an enemy's gun at the player's bike in bursts. AutoShootTrue and AutoShootFalse keep
 * scheduling each other and switch `shoot`; while it is set and the level has started, Update aims
 * and casts one ray per frame. Hits drain the health bar's fill, and an empty bar is reported
 * through Combat() as a crash. Tracers, sparks and the flash run on timers of their own, apart
 * from the damage.
 */
#include "combat/enemy_gun.h"

#include "combat/combat_link.h"
#include "combat/impact_effects.h"
#include "combat/shootable_box.h"
#include "platform/ui/image.h"
#include "vehicles/bike_control.h"

namespace kestrel {

// The burst cycle starts here whether or not play has begun; Update's startGame() check is what
// holds the fire back until then.
void EnemyGun::Awake() { Invoke("AutoShootTrue", kFirstBurstSeconds); }

void EnemyGun::Start() {
  if (!owner) owner = GetComponentInParent<ShootableBox>();
  CombatLink* level = Combat();
  // With no level data the delay and damage already set on the component stay in force.
  if (auto fire = level ? level->enemyFire() : std::nullopt) {
    shootDelay = fire->shootDelay;
    playerDamageAmount = fire->playerDamageAmount;
  }
  if (level && level->hasController()) {
    playerBloodEff = level->bloodEffect();
    if (GameObject* bar = level->playerHealthBar()) playerHealthBar = bar->GetComponent<Image>();
  }
  // The bike is looked up once, after this delay. Until a target is found Update skips the aiming
  // and fires along the muzzle's present direction.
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
  // The delay counts from the end of a burst, so a full cycle lasts kBurstSeconds + shootDelay.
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
    // The pivot turns before the muzzle because turning it may move the muzzle, whose own
    // direction is worked out from its position afterwards.
    for (GameObject* part : {topPivote.get(), muzzle}) {
      if (!part) continue;
      const Vector3 to = at - part->transform().position();
      // A target closer than 0.0001 units (1e-8 squared) gives no usable direction, so the old
      // rotation stays.
      if (to.sqrMagnitude() > 1e-8f) part->transform().setRotation(Quaternion::LookRotation(to));
    }
  }
  if (!muzzle) return;
  RaycastHit hit;
  const Vector3 from = muzzle->transform().position(), dir = muzzle->transform().forward();
  const bool struck = Physics::Raycast(from, dir, hit, shootRange, igray);
  // Comes before the early returns so that a miss is drawn too, as a round flying the full
  // shootRange.
  ShowRound(from, struck ? hit.point : from + dir * shootRange, struck ? &hit : nullptr);
  if (!struck) return;
  GameObject* victim = hit.gameObject();
  if (!victim || !victim->CompareTag("Player")) return;
  // The timer limits the sparks alone; the damage below is taken on every frame whose ray strikes
  // the player.
  if (ImpactEffects* fx = ImpactEffects::instance.get(); fx && Time::time() >= nextSpark_) {
    nextSpark_ = Time::time() + kSparkSeconds;
    fx->Hit(hit.point, hit.normal, victim);
  }
  if (GameObject* blood = playerBloodEff.get()) blood->SetActive(true);
  Image* bar = playerHealthBar.get();
  // From a full bar, an amount of 0.02 lasts about 50 striking frames. Without a bar there is
  // neither damage nor a crash report, though the blood effect still shows.
  if (bar) bar->fillAmount = Mathf::Clamp01(bar->fillAmount - playerDamageAmount);
  level->BloodFadeIn();
  if (bar && bar->fillAmount <= 0) level->YouCrashed();
}

void EnemyGun::ShowRound(const Vector3& from, const Vector3& to, const RaycastHit* struck) {
  const double now = Time::time();
  // Update calls this on every firing frame, but a new tracer appears only once per
  // kTracerSeconds; the frames between just shrink the flash.
  if (now >= nextTracer_) {
    nextTracer_ = now + kTracerSeconds;
    lastTracer_ = now;
    ++rounds_;
    if (ImpactEffects* fx = ImpactEffects::instance.get()) {
      fx->Tracer(from, to);
      // A round into anything but the bike chips what it struck (the bike's hits spark below).
      GameObject* what = struck ? struck->gameObject() : nullptr;
      if (what && !what->CompareTag("Player")) fx->Hit(struck->point, struck->normal, what);
    }
  }
  // The flash flares, long along the barrel, with each tracer round and dies down until the
  // next, a little bigger or smaller each time so it flickers.
  if (GameObject* flash = muzzleFlash.get()) {
    // Runs from 0 at the tracer to 1 when the next is due, which takes the flare from its peak
    // down to 0 and the size to 0.35.
    const float since = static_cast<float>((now - lastTracer_) / kTracerSeconds);
    // Multiples of 0.618 wrapped to 0 ... 1 vary the peak without random numbers: round 1 gives
    // 0.618 and a flare of about 0.94, round 2 gives 0.236 and about 0.82.
    const float flare = (0.75f + 0.3f * Mathf::Repeat(0.618f * static_cast<float>(rounds_), 1)) * Mathf::Clamp01(1 - since);
    const float size = 0.35f + flare;
    flash->transform().setLocalScale({size, size, size + flare});
  }
}

// The method names registered here are the same strings Invoke is given above, so a rename has to
// change both.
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
