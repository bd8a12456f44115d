#include "scenes/startup_scene.h"

#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "scenes/menu_scene.h"
#include "scenes/play_services_setup.h"

namespace kestrel {

// For now the start-up scene only hands over to the menu, at the end of its first frame.
void BuildStartupScene(World& world) {
  world.CreateGameObject("Startup");
  BuildPlayServices(world);
  world.scenes().LoadScene(kMenuSceneName);
}

}  // namespace kestrel
