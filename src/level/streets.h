#pragma once
// The city's streets: road surfaces with lane lines, zebra crossings and stop lines, kerbs and
// pavements, and the furniture on them (lamps, trees, bins, benches, traffic lights); per level,
// parked cars along the kerbs it leaves free and a few cones and barriers round its start
// container.
#include <vector>

#include "level/level_content.h"

namespace kestrel {

class GameObject;

// The road grid, metres: centres at multiples of kRoadSpacing up to kRoadsEachSide roads either
// side of the origin, four 6 m lanes each, a kerb at kRoadHalfWidth and the pavement out to
// kPavementEdge off the centre line.
constexpr float kRoadSpacing = 60;
constexpr int kRoadsEachSide = 2;
constexpr float kRoadHalfWidth = 12;
constexpr float kLaneWidth = 6;
constexpr float kPavementEdge = 15;
// Heights of the street surfaces above the ground: the road's top, the pavements, the kerbs
// (the highest).
constexpr float kRoadTop = 0.02f, kPavementTop = 0.07f, kKerbTop = 0.1f;

// The top of whatever street surface lies at (x, z) (road, kerb or pavement), 0 on the bare
// ground between: where debris comes to rest.
float StreetSurfaceHeight(float x, float z);

// A parked car's place: on the ground, facing along its road.
struct ParkedSpot {
  Vector3 position;
  float yawDeg = 0;
};

// Kerb-side spots along the central streets that `level` leaves free: away from its waypoint
// loops (the AI cars drive the outer lanes), its targets, its start and container, its train's
// run and its plane triggers.
std::vector<ParkedSpot> ParkedCarSpots(const LevelSpec& level);

// The roads ("Road" pieces directly under `city`, which the level look recolours) and, under a
// "Streets" child, their markings, kerbs, pavements and furniture. The surfaces have no
// collider, so the bikes and AI cars drive as on the bare ground; lamp posts and trees have thin
// ones on the scenery layer, so bikes and shots stop on them (the AI cars' lanes pass well clear
// of the pavements). Traffic lights at the corners stay open: the bike cuts corners there.
void BuildRoads(GameObject& city, const LookSpec& look);

// What a level adds to the streets, under its level object: parked cars (solid, tagged
// "Obstacle") and cones and barriers round the start container at `container`.
void BuildLevelStreets(GameObject& level, const LevelSpec& spec);

}  // namespace kestrel
