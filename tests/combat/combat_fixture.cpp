/*
 * Builds a shootable target with the collider, tag, optional behaviour and world-space health bar
 * that the combat tests need.
 */
#include "combat_fixture.h"

#include "combat/soldier.h"
#include "vehicles/helicopter_controller.h"
#include "vehicles/moving_ai_car.h"

namespace kestrel {
namespace test {

ShootableBox& CombatFixture::Target(const std::string& kind, int health, Vector3 at, ShootableBox::VehicleBehaviour b) {
  BuildScope scope(world);
  // Not kinematic but without gravity, so the target can be pushed yet does not fall from where it
  // is placed.
  GameObject& go = Body("Target_" + kind, at, {2, 2, 2}, false);
  go.setTag("AI");
  // A kind that matches none of these names, such as an empty one, yields a plain target with no
  // behaviour component.
  if (kind == "car") go.AddComponent<MovingAICar>();
  if (kind == "helicopter") go.AddComponent<HelicopterController>();
  if (kind == "soldier") go.AddComponent<Soldier>();
  GameObject& canvas = world.CreateGameObject("HealthBar_Canvas", &go.transform());
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>().renderMode = RenderMode::WorldSpace;
  GameObject& bar = world.CreateGameObject("Bar", &canvas.transform());
  bar.AddComponent<RectTransform>();
  GameObject& fill = world.CreateGameObject("Fill", &bar.transform());
  fill.AddComponent<RectTransform>();
  // The bar starts full, so a hit shows as a fill below 1.
  fill.AddComponent<Image>().fillAmount = 1;
  auto& box = go.AddComponent<ShootableBox>();
  box.currentHealth = health;
  box.vehiclebehaviour = b;
  return box;
}

}  // namespace test
}  // namespace kestrel
