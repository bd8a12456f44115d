/*
 * Fires the player's gun and moves its model, barrel, flash and shell. Update fires first, then
 * steps the recoil spring and settles the shell. Fire casts the ray and deals damage at once;
 * sound, kick and flash follow in the ShotEffect coroutine and the shell in ShellForce. The kick
 * reaches the model through recoilSpeed_, which SetRecoil raises and AnimateModel integrates.
 * Start has to run before the first shot, as it finds the camera and stores the rest poses that
 * model and shell return to.
 */
#include "combat/gun.h"

#include <algorithm>
#include <cmath>

#include "combat/container_doors.h"
#include "combat/hit_marker.h"
#include "combat/impact_effects.h"
#include "combat/shootable_box.h"
#include "combat/combat_link.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"

namespace kestrel {

void Gun::Start() {
  gunAudio = GetComponent<AudioSource>();
  mainCam = Camera::main();
  if (GameObject* flash = muzzleFlash.get()) flash->SetActive(false);
  if (GameObject* shell = bulletShell.get()) {
    bulletShellRgb = shell->GetComponent<Rigidbody>();
    bulletShellInitPos = shell->transform().localPosition();
    bulletShellInitRotation = shell->transform().localRotation();
  }
  if (GameObject* model = gunAnim.get()) {
    gunAnimRest_ = model->transform().localPosition();
    gunAnimRestRotation_ = model->transform().localRotation();
  }
}

void Gun::Update() {
  CombatLink* level = Combat();
  if (Input::GetKeyDown(KeyCode::F) || (level && level->shootRequested())) {
    Fire();
    // Sent after Fire, so the shot that opens the door already reports doorsOpen as true.
    if (CombatLink* after = Combat()) after->ShotFired(doorsOpen);
  }
  AnimateModel(static_cast<float>(Time::deltaTime()));
  SettleShell();
}

void Gun::SettleShell() {
  // Kerbs and pavements are raised but have no collider: a falling shell stops on their top
  // (and on the road's) here, where the level's ground says they are.
  constexpr float kShellRadius = 0.012f;
  Rigidbody* body = bulletShellRgb.get();
  const GameObject* shell = bulletShell.get();
  const ImpactEffects* fx = ImpactEffects::instance.get();
  if (!body || !shell || !fx || !shell->activeInHierarchy() || body->isKinematic()) return;
  const Vector3 at = body->position(), v = body->velocity();
  const float rest = fx->GroundAt(at.x, at.z) + kShellRadius;
  // A rising shell is left alone even below the ground height; stopping it would kill the
  // ejection.
  if (at.y > rest || v.y > 0) return;
  body->MovePosition({at.x, rest, at.z});
  body->setVelocity({});
  body->setAngularVelocity({});
}

// At fireRate 0.45 the factor is sqrt(2.25) = 1.5, so damage 20 weighs 30 and gives 0.045 m and
// 5.4 degrees; at 0.2 it weighs 20, for 0.034 m and 4.1 degrees. The clamps hold very light and
// very heavy guns in range.
Gun::Recoil Gun::RecoilFor(int damage, float fireRate) {
  // A slow, heavy gun puts more into each shot than a fast one of the same damage.
  const float weight = static_cast<float>(damage) * std::clamp(std::sqrt(fireRate / 0.2f), 0.6f, 1.5f);
  return {std::clamp(0.012f + 0.0011f * weight, 0.015f, 0.11f), std::clamp(1.5f + 0.13f * weight, 2.0f, 14.0f)};
}

void Gun::AnimateModel(float dt) {
  // A stiff, slightly underdamped spring; small steps keep it steady through a long frame.
  constexpr float kOmega = 32, kDamping = 0.7f, kMaxStep = 1.0f / 240;
  dt = std::min(dt, 0.1f);
  while (dt > 0) {
    const float h = std::min(dt, kMaxStep);
    // Speed is updated first and the position then uses the new speed; the other order would feed
    // energy into the spring.
    recoilSpeed_ += (-kOmega * kOmega * recoil_ - 2 * kDamping * kOmega * recoilSpeed_) * h;
    recoil_ += recoilSpeed_ * h;
    dt -= h;
  }
  if (std::fabs(recoil_) < 1e-5f && std::fabs(recoilSpeed_) < 1e-4f) recoil_ = recoilSpeed_ = 0;
  if (GameObject* model = gunAnim.get()) {
    // Lift keeps pace with the kick: 0.03 m back with a recoilDistance of 0.06 gives half of
    // recoilLift. A recoilDistance of zero would divide by zero, hence the guard.
    const float lift = recoilDistance > 0 ? recoil_ / recoilDistance * recoilLift : 0;
    model->transform().setLocalPosition(gunAnimRest_ + Vector3{0, recoil_ * 0.3f, -recoil_});
    model->transform().setLocalRotation(gunAnimRestRotation_ * Quaternion::Euler(-lift, 0, 0));
  }
  // The loop above has used dt up, so the frame time is read again. From 1800 degrees a second the
  // barrels stop in 1.2 s.
  spinSpeed_ = Mathf::MoveTowards(spinSpeed_, 0, 1500 * static_cast<float>(Time::deltaTime()));
  if (GameObject* spinner = barrelSpin.get())
    if (spinSpeed_ > 0) {
      spinAngle_ = Mathf::Repeat(spinAngle_ + spinSpeed_ * static_cast<float>(Time::deltaTime()), 360);
      spinner->transform().setLocalEulerAngles({0, 0, spinAngle_});
    }
}

void Gun::ShowFlash() {
  GameObject* flash = muzzleFlash.get();
  if (!flash) return;
  // Turned by the golden angle and sized a little differently each shot.
  ++shots_;
  // Shot 1 rolls 137.5 degrees at size 1.05, shot 2 rolls 275 at 0.89, shot 3 wraps to 52.5; the
  // size stays between 0.8 and 1.2.
  const float roll = Mathf::Repeat(137.5f * static_cast<float>(shots_), 360);
  const float size = 0.8f + 0.4f * Mathf::Repeat(0.618f * static_cast<float>(shots_), 1);
  flash->transform().setLocalEulerAngles({0, 0, roll});
  flash->transform().setLocalScale({size, size, size});
  flash->SetActive(true);
}

void Gun::Fire() {
  nextFire = static_cast<float>(Time::time()) + fireRate;
  StartCoroutine(ShotEffect());
  spinSpeed_ = std::max(spinSpeed_, 1800.0f);
  Camera* cam = mainCam.get();
  if (!cam) return;
  const Ray ray = cam->ViewportPointToRay(Vector3{0.5f, 0.5f, 0});
  // A miss ends here: sound, kick and flash are already started, but no shell is thrown and no
  // damage dealt.
  if (!Physics::Raycast(ray.origin, cam->transform().forward(), hit, weaponRange, igray)) return;
  GameObject* hitObject = hit.gameObject();
  if (hitObject && hitObject->CompareTag("Door") && !doorsOpen) {
    doorHit_ = hitObject;
    OpenDoors();
  }
  if (ImpactEffects* effects = ImpactEffects::instance.get()) {
    effects->Hit(hit.point, hit.normal, hitObject);
  } else if (GameObject* fx = hitParticle.get()) {
    fx->SetActive(false);
    fx->SetActive(true);
    fx->transform().setPosition(hit.point);
    if (auto* ps = fx->GetComponent<ParticleSystem>()) ps->Play();
  }
  if (hitObject)
    if (auto* target = hitObject->GetComponent<ShootableBox>()) {
      // Taken before Damage can change the health, so a hit on a target already at 0 shows white,
      // not red.
      const bool wasAlive = target->currentHealth > 0;
      target->Damage(gunDamage);
      // Red for the shot that takes the last point, white for any other hit.
      if (HitMarker* marker = HitMarker::instance.get()) marker->Show(wasAlive && target->currentHealth <= 0);
    }
  if (hit.rigidbody) hit.rigidbody->AddForce(-hit.normal * hitForce);
  StartCoroutine(ShellForce());
}

// Sets doorsOpen even when doorHit_ is empty or has no ContainerDoors to open; Fire then skips
// later door hits.
void Gun::OpenDoors() {
  GameObject* door = doorHit_.get();
  if (door)
    if (auto* doors = door->GetComponentInParent<ContainerDoors>()) doors->OpenDoors();
  doorsOpen = true;
}

// The 32 is kOmega from AnimateModel and has to change with it. A spring with damping 0.7 peaks at
// about 0.46 of speed / 32, which the 2.2 makes up for: 0.06 m takes a kick of 4.22 m/s.
void Gun::SetRecoil(bool on) {
  if (on && !gunanim) {
    // An impulse that peaks near `recoilDistance`; shots faster than the spring pile up, each
    // a little softer the further back the model already is, so it never goes past twice that.
    const float kick = recoilDistance * 32 * 2.2f;
    const float room = recoilDistance > 0 ? std::clamp(1 - recoil_ / (2 * recoilDistance), 0.0f, 1.0f) : 0;
    recoilSpeed_ = std::min(recoilSpeed_ + kick * room, kick * 1.5f);
  }
  gunanim = on;
}

Routine Gun::ShotEffect() {
  if (CombatLink* level = Combat()) level->clearShootRequest();
  if (AudioSource* audio = gunAudio.get()) audio->Play();
  co_await WaitForSeconds{shotDuration};
  SetRecoil(true);
  ShowFlash();
  co_await WaitForSeconds{0.01};
  // Moves nothing; it re-arms the switch, as only a change from off to on kicks.
  SetRecoil(false);
  co_await WaitForSeconds{0.001};
  if (GameObject* flash = muzzleFlash.get()) flash->SetActive(false);
}

Routine Gun::ShellForce() {
  co_await NextFrame{};
  GameObject* shell = bulletShell.get();
  if (!shell) co_return;
  shell->SetActive(true);
  Rigidbody* body = bulletShellRgb.get();
  // Made dynamic before the force is applied, as a kinematic body ignores forces.
  if (body) body->setIsKinematic(false);
  shell->transform().setLocalPosition(bulletShellInitPos);
  shell->transform().setLocalRotation(bulletShellInitRotation);
  if (body) {
    // The one shell is reused, so speed left from its last flight would add to the new throw.
    body->setVelocity({});
    body->AddRelativeForce({45, 90, 0});
  }
  co_await WaitForSeconds{1.5};
  if (Rigidbody* b = bulletShellRgb.get()) b->setIsKinematic(true);
  if (GameObject* s = bulletShell.get()) s->SetActive(false);
}

void Gun::Reflect(Reflector<Gun>& r) {
  r.Field("gunDamage", &Gun::gunDamage)
      .Field("fireRate", &Gun::fireRate)
      .Field("weaponRange", &Gun::weaponRange)
      .Field("hitForce", &Gun::hitForce)
      .Field("mainCam", &Gun::mainCam)
      .Field("shotDuration", &Gun::shotDuration)
      .Field("gunAudio", &Gun::gunAudio)
      .Field("nextFire", &Gun::nextFire)
      .Field("gunAnim", &Gun::gunAnim)
      .ReadOnly("gunanim", &Gun::gunanim)
      .Field("recoilDistance", &Gun::recoilDistance)
      .Field("recoilLift", &Gun::recoilLift)
      .Field("barrelSpin", &Gun::barrelSpin)
      .Property("recoilOffset", [](Gun& g) { return g.recoilOffset(); })
      .Field("muzzleFlash", &Gun::muzzleFlash)
      .Field("hitParticle", &Gun::hitParticle)
      .Field("bulletShell", &Gun::bulletShell)
      .Field("bulletShellRgb", &Gun::bulletShellRgb)
      .Field("bulletShellInitPos", &Gun::bulletShellInitPos)
      .Field("bulletShellInitRotation", &Gun::bulletShellInitRotation)
      .Property("hit", [](Gun& g) { return g.hit.point; })
      .Field("igray", &Gun::igray)
      .Field("doorsOpen", &Gun::doorsOpen)
      .Method("OpenDoors", &Gun::OpenDoors)
      .Method("Fire", &Gun::Fire);
}

KESTREL_REGISTER(Gun)

}  // namespace kestrel
