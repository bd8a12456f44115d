#include "platform/core/world.h"
#include "scenes/ingame_scene_parts.h"

namespace kestrel::ingame {

void BuildEnvironment(World& world) { world.CreateGameObject("Environment"); }
void AddTargetBody(GameObject&, const TargetSpec&) {}
void AddContainerBody(World& world, GameObject& container) {
  GameObject& door = world.CreateGameObject("Door", &container.transform());
  door.setTag("Door");
  door.transform().setLocalPosition({0, 1.2f, 2.4f});
}
void AddCameraParts(GameObject&) {}
void AddBikeBody(GameObject&, int) {}
void AddGunParts(GameObject&, int) {}
void AddExplosion(GameObject&) {}

}  // namespace kestrel::ingame
