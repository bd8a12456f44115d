#pragma once
// Prefabs of the vehicles, built from primitives: bikes (the looks and handling of the bike
// records, assets/bikes.json) with their rider, traffic and police cars, train, helicopter and
// plane. Each function creates its objects inside its own build scope, so the components'
// fields are in place before they wake; callers may wrap several in an outer scope.
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "progress/shop_catalog.h"

namespace kestrel {

class BezierPath;
class BlobShadow;

// A soft ground shadow under `go`, `footprint` metres wide (x) and long (z).
BlobShadow& Shadow(GameObject& go, Vector2 footprint);

// A bike ready to ride: body, wheels, rider. `player` picks BikeControl (tag "Player") or
// AIControl. The root sits on the ground at `pos`, heading `yawDeg`.
GameObject& BuildBike(World& w, const ShopItem& bike, bool player, Vector3 pos, float yawDeg = 0);
// A car driving the loop under `waypoints`; police cars carry a light bar and PoliceLights.
GameObject& BuildCar(World& w, bool police, Color body, Vector3 pos, float yawDeg, GameObject* waypoints);
// A loop of `count` waypoints (tag "Waypoint") on a circle, as a container object.
GameObject& BuildWaypointLoop(World& w, const std::string& name, Vector3 centre, float radius, int count);
GameObject& BuildTrain(World& w, Vector3 pos, float yawDeg, int wagons);
GameObject& BuildHelicopter(World& w, Vector3 pos);
// A trigger box with the plane (child "AiCar") that flies `path` when the player enters.
GameObject& BuildPlane(World& w, Vector3 triggerPos, Vector3 triggerSize, BezierPath& path);

}  // namespace kestrel
