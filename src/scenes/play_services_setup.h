#pragma once
// The play-services object of the start-up scene: "PlayServicesController", kept across scene
// loads, with its level list from the service settings file.
namespace kestrel {

class World;

void BuildPlayServices(World& world);

}  // namespace kestrel
