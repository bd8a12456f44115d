#pragma once
// The streets and buildings the levels are played in, and the wall round the world's edge.
#include "level/level_content.h"

namespace kestrel {

class World;
class Transform;
class GameObject;

// Metres from the origin to the ground's edge; the edge walls stand just inside it.
constexpr float kGroundHalf = 400;

// The road grid with buildings in the blocks, as "City" under `env` (LevelLook recolours its
// "Road" and "Building" pieces per level).
void BuildCity(World& world, Transform& env, const LookSpec& look);
// Its two halves: the streets (BuildRoads, level/streets.h) and the blocks between.
void BuildBlocks(World& world, GameObject& city, const LookSpec& look);
// A concrete wall round the ground with a red and white band on top, under `parent`.
void BuildEdgeWalls(World& world, Transform& parent);

}  // namespace kestrel
