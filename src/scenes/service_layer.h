#pragma once
// The service layer's objects of the start-up scene, all kept across scene loads: the service
// object "AdManager" (scheduler, configuration reader, web-view bridge, ...) and the service
// canvas with its pages (loading indicator, welcome gift, menu advert, more games).
namespace kestrel {

class World;

void BuildServiceLayer(World& world);

}  // namespace kestrel
