/*
 * Takes a target from its first hit to its removal. Damage lowers the health and, at zero or
 * below, picks the kind of target, starts its effects and raises `destroy`. While that flag is up,
 * FixedUpdate pushes a car or soldier and schedules StopDestroy, which lowers the flag and
 * schedules DestroyObj; that one hides the object and reports to the level. Start has to run
 * before the first hit, since it looks up the kind markers, the body and the bar that the later
 * steps use.
 */
#include "combat/shootable_box.h"

#include "combat/combat_link.h"
#include "combat/impact_effects.h"
#include "combat/soldier.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"
#include "vehicles/helicopter_controller.h"
#include "vehicles/moving_ai_car.h"
#include "vehicles/train_controller.h"

namespace kestrel {

namespace {

// The object a kind marker sits on, for the registry (null when absent).
template <class T>
Ref<GameObject> OwnerOf(const Ref<T>& c) {
  T* p = c.get();
  return p ? Ref<GameObject>(&p->gameObject()) : Ref<GameObject>();
}

// Takes the first cop off the train's list: the train only needs to know how many are left.
void TakeCopOffTrain(TrainController& train) {
  if (!train.copsOnTrain.empty()) train.copsOnTrain.erase(train.copsOnTrain.begin());
}

}  // namespace

void ShootableBox::Start() {
  if (Transform* canvas = transform().Find("HealthBar_Canvas"); canvas && canvas->childCount() > 0) {
    healthBar = &canvas->GetChild(0)->gameObject();
    if (healthBar->transform().childCount() > 0) slider = healthBar->transform().GetChild(0)->gameObject().GetComponent<Image>();
  }
  // With a starting health of 4 a point is worth 0.25 of the bar, so a hit of 3 takes off 0.75.
  // The test avoids a division by zero.
  if (currentHealth != 0) sliderDecreaseAmount = 1.0f / static_cast<float>(currentHealth);
  if (CombatLink* level = Combat(); level && level->hasController()) {
    carBlastEffect = level->carBlastEffect();
    helicopterBlastEffect = level->helicopterBlastEffect();
  }
  myRbg = GetComponent<Rigidbody>();
  helicoptercontroller = GetComponentInParent<HelicopterController>();
  aicarcontroller = GetComponent<MovingAICar>();
  aiSoldier = GetComponent<Soldier>();
}

void ShootableBox::Update() {
  // Taking over the camera's rotation keeps the bar parallel to the screen however the target
  // turns.
  if (GameObject* bar = healthBar.get())
    if (Camera* cam = Camera::main()) bar->transform().setRotation(cam->transform().rotation());
}

void ShootableBox::Restart(GameObject& effect) {
  // Switching off first makes the activation a real change even if the effect is still on from an
  // earlier use.
  effect.SetActive(false);
  effect.SetActive(true);
  if (auto* fx = effect.GetComponent<ParticleSystem>()) fx->Play();
}

void ShootableBox::Damage(int damageAmount) {
  currentHealth -= damageAmount;
  // The bar follows the health: a hit of damage d takes d shares (a share is one point).
  if (Image* fill = slider.get())
    fill->fillAmount = Mathf::Clamp01(fill->fillAmount - sliderDecreaseAmount * static_cast<float>(damageAmount));
  if (currentHealth > 0) return;
  Log("current health is 0");
  // The order of these tests decides for an object with several markers: helicopter before car,
  // car before soldier.
  if (helicoptercontroller) {
    destroy = true;
    if (Rigidbody* body = myRbg.get()) body->setUseGravity(true);
    // The controller flies it; switched off, the helicopter stops its flight and falls.
    helicoptercontroller->setEnabled(false);
    if (GameObject* fx = helicopterBlastEffect.get()) {
      // As a child the blast travels with the falling helicopter, while the car's is only placed
      // where the car stands. The position is set after the parenting and in world space, 3 units
      // above the helicopter.
      fx->transform().SetParent(&transform());
      fx->transform().setPosition(transform().position() + Vector3{0, 3, 0});
      Restart(*fx);
    }
    if (ImpactEffects* effects = ImpactEffects::instance.get()) effects->Wreck(gameObject());
  } else if (aicarcontroller) {
    destroy = true;
    if (GameObject* fx = carBlastEffect.get()) {
      fx->transform().setPosition(transform().position());
      Restart(*fx);
    }
    if (ImpactEffects* effects = ImpactEffects::instance.get()) effects->Wreck(gameObject());
  } else if (aiSoldier) {
    destroy = true;
  }
}

void ShootableBox::FixedUpdate() {
  // Counted from the first physics step with the flag up, a car is pushed for about 0.1 s and
  // removed 2 s later, about 2.1 s in all; a helicopter or soldier takes about 4 s.
  if (!destroy) return;
  Rigidbody* body = myRbg.get();
  if (helicoptercontroller) {
    Invoke("StopDestroy", 2.0);
  } else if (aicarcontroller) {
    Invoke("StopDestroy", 0.1);
    if (body) {
      body->setMass(10);
      body->setAngularDrag(0.05f);
      body->AddForce(transform().up() * 500.0f);
    }
  } else if (aiSoldier) {
    Invoke("StopDestroy", 2.0);
    if (body) {
      body->setMass(10);
      body->setAngularDrag(0.05f);
      // The force is relative to the body, so the direction of the fling depends on how the
      // soldier is turned. It is applied again on each step until StopDestroy.
      body->AddRelativeForce({40, -40, 40});
    }
  }
}

void ShootableBox::StopDestroy() {
  destroy = false;
  Invoke("DestroyObj", 2.0);
}

void ShootableBox::DestroyObj() {
  // FixedUpdate asks for StopDestroy on every step while `destroy` is up, so several calls can
  // arrive here. Only the first may report the target, or it would be counted more than once.
  if (isDestroy) return;
  isDestroy = true;
  gameObject().SetActive(false);
  CombatLink* level = Combat();
  if (vehiclebehaviour == VehicleBehaviour::ai) {
    // Reported before CheckLevelComplete below, so that check comes after this target has been
    // counted out.
    if (level) level->CountedTargetRemoved();
    if (Transform* parent = transform().parent(); parent && parent->parent())
      if (auto* train = parent->parent()->gameObject().GetComponent<TrainController>()) TakeCopOffTrain(*train);
  }
  if (level) level->CheckLevelComplete();
}

void ShootableBox::Reflect(Reflector<ShootableBox>& r) {
  r.Field("currentHealth", &ShootableBox::currentHealth)
      .Field("healthBar", &ShootableBox::healthBar)
      .Field("slider", &ShootableBox::slider)
      .Field("sliderDecreaseAmount", &ShootableBox::sliderDecreaseAmount)
      .Field("carBlastEffect", &ShootableBox::carBlastEffect)
      .Field("helicopterBlastEffect", &ShootableBox::helicopterBlastEffect)
      .Field("myRbg", &ShootableBox::myRbg)
      .Field("destroy", &ShootableBox::destroy)
      .Field("vehiclebehaviour", &ShootableBox::vehiclebehaviour)
      .Property("helicoptercontroller", [](ShootableBox& b) { return OwnerOf(b.helicoptercontroller); })
      .Property("aicarcontroller", [](ShootableBox& b) { return OwnerOf(b.aicarcontroller); })
      .Field("aiSoldier", &ShootableBox::aiSoldier)
      .Field("isDestroy", &ShootableBox::isDestroy)
      .Method("Damage", &ShootableBox::Damage)
      .Method("StopDestroy", &ShootableBox::StopDestroy)
      .Method("DestroyObj", &ShootableBox::DestroyObj);
}

KESTREL_REGISTER(ShootableBox)

}  // namespace kestrel
