#pragma once
// Anything the player can shoot down: health, the floating health bar, the destruction
// motion that fits its kind (helicopter falls, car is blown up, soldier is flung), removal
// after a fixed delay and, for counted targets, the objective count and task completion.
#include "platform/core/field_registry.h"

namespace kestrel {

class HelicopterController;
class Image;
class MovingAICar;
class Rigidbody;
class Soldier;

class ShootableBox : public Component {
  KESTREL_COMPONENT(ShootableBox)
 public:
  // ai: counted in the objective; traffic: destructible, never counted.
  enum class VehicleBehaviour : int32_t { ai = 0, traffic = 1 };

  int currentHealth = 3;
  Ref<GameObject> healthBar;  // first child of "HealthBar_Canvas"; faces the camera
  Ref<Image> slider;          // the bar's fill, 1 = full
  float sliderDecreaseAmount = 0;  // fill per point of health: 1 / the health at the first frame
  Ref<GameObject> carBlastEffect;
  Ref<GameObject> helicopterBlastEffect;
  Ref<Rigidbody> myRbg;
  bool destroy = false;       // the destruction motion is running
  VehicleBehaviour vehiclebehaviour = VehicleBehaviour::ai;
  // Kind markers, found at the first frame (the helicopter's controller may sit on a parent).
  Ref<HelicopterController> helicoptercontroller;
  Ref<MovingAICar> aicarcontroller;
  Ref<Soldier> aiSoldier;
  bool isDestroy = false;     // removed; never counted again

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  void Damage(int damageAmount);
  void StopDestroy();
  void DestroyObj();

  static void Reflect(Reflector<ShootableBox>& r);

 private:
  static void Restart(GameObject& effect);
};

template <>
struct EnumNames<ShootableBox::VehicleBehaviour> {
  static constexpr std::array values{std::pair{ShootableBox::VehicleBehaviour::ai, "ai"},
                                     std::pair{ShootableBox::VehicleBehaviour::traffic, "traffic"}};
};

}  // namespace kestrel
