#include "scenes/play_services_setup.h"

#include "config/service_settings.h"
#include "platform/core/world.h"
#include "playservices/play_services_controller.h"

namespace kestrel {

void BuildPlayServices(World& world) {
  // One per run: a second start-up scene load keeps the first.
  if (PlayServicesController::instance) return;
  GameObject& go = world.CreateGameObject("PlayServicesController");
  auto& c = go.AddComponent<PlayServicesController>();
  ServiceSettings::ApplyGame(c);
  world.DontDestroyOnLoad(go);
}

}  // namespace kestrel
