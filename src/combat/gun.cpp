#include "combat/gun.h"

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
  if (GameObject* model = gunAnim.get()) gunAnimRest_ = model->transform().localPosition();
}

void Gun::Update() {
  CombatLink* level = Combat();
  if (Input::GetKeyDown(KeyCode::F) || (level && level->shootRequested())) {
    Fire();
    if (CombatLink* after = Combat()) after->ShotFired(doorsOpen);
  }
}

void Gun::Fire() {
  nextFire = static_cast<float>(Time::time()) + fireRate;
  StartCoroutine(ShotEffect());
  Camera* cam = mainCam.get();
  if (!cam) return;
  const Ray ray = cam->ViewportPointToRay(Vector3{0.5f, 0.5f, 0});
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
      const bool wasAlive = target->currentHealth > 0;
      target->Damage(gunDamage);
      // Red for the shot that takes the last point, white for any other hit.
      if (HitMarker* marker = HitMarker::instance.get()) marker->Show(wasAlive && target->currentHealth <= 0);
    }
  if (hit.rigidbody) hit.rigidbody->AddForce(-hit.normal * hitForce);
  StartCoroutine(ShellForce());
}

void Gun::OpenDoors() {
  GameObject* door = doorHit_.get();
  if (door)
    if (auto* doors = door->GetComponentInParent<ContainerDoors>()) doors->OpenDoors();
  doorsOpen = true;
}

void Gun::SetRecoil(bool on) {
  gunanim = on;
  if (GameObject* model = gunAnim.get())
    model->transform().setLocalPosition(on ? gunAnimRest_ - Vector3{0, 0, recoilDistance} : gunAnimRest_);
}

Routine Gun::ShotEffect() {
  if (CombatLink* level = Combat()) level->clearShootRequest();
  if (AudioSource* audio = gunAudio.get()) audio->Play();
  co_await WaitForSeconds{shotDuration};
  SetRecoil(true);
  if (GameObject* flash = muzzleFlash.get()) flash->SetActive(true);
  co_await WaitForSeconds{0.01};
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
  if (body) body->setIsKinematic(false);
  shell->transform().setLocalPosition(bulletShellInitPos);
  shell->transform().setLocalRotation(bulletShellInitRotation);
  if (body) {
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
