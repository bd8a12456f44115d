#pragma once
// The city's streets: road surfaces with lane lines, zebra crossings and stop lines, kerbs and
// pavements, and the furniture on them (lamps, trees, bins, benches, traffic lights); per level,
// parked cars along the kerbs it leaves free and a few cones and barriers round its start
// container.
#include <vector>

#include "level/level_content.h"
#include "models/street_props.h"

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

// A piece of street furniture where the city puts it (the same in every level).
struct FurnitureSpot {
  models::StreetProp kind;
  Vector3 position;
  float yawDeg = 0;
  int variant = 0;
};
std::vector<FurnitureSpot> StreetFurniture();

// The roads ("Road" pieces directly under `city`, which the level look recolours) and, under a
// "Streets" child, their markings, kerbs, pavements and furniture. Looks only: nothing here has
// a collider, so the bikes and AI cars drive as on the bare ground.
void BuildRoads(GameObject& city, const LookSpec& look);

// The lamp posts and trees `level` makes solid: all but those in the straight way out of its
// start container (a new player rolls on out of it without steering) and those on a place it
// uses. Traffic lights stay open: they stand on the corners the bike cuts.
std::vector<FurnitureSpot> SolidFurniture(const LevelSpec& level);
// Thin colliders round them under a "StreetPosts" child of `parent`, on the scenery layer, so
// the bike stops on a post or a trunk and shots do too; the AI cars' lanes pass well clear of
// the pavements.
void BuildStreetPosts(GameObject& parent, const LevelSpec& level);

// What a level adds to the streets, under its level object: parked cars (solid, tagged
// "Obstacle") and cones and barriers round the start container at `container`.
void BuildLevelStreets(GameObject& level, const LevelSpec& spec);

}  // namespace kestrel
