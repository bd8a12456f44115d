#include "scenes/startup_scene.h"

#include "platform/core/world.h"
#include "scenes/play_services_setup.h"
#include "scenes/service_layer.h"

namespace kestrel {

// The start-up scene holds the service layer; its AdManager decides the first scene (the
// welcome gift on the very first start, then the menu).
void BuildStartupScene(World& world) {
  world.CreateGameObject("Startup");
  BuildServiceLayer(world);
  BuildPlayServices(world);
}

}  // namespace kestrel
