#include "scenes/startup_scene.h"

#include "platform/core/world.h"
#include "scenes/startup_logger.h"

namespace kestrel {

void BuildStartupScene(World& world) {
  GameObject& go = world.CreateGameObject("Startup");
  go.AddComponent<StartupLogger>();
}

}  // namespace kestrel
