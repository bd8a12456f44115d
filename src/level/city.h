#pragma once
// The streets and buildings the levels are played in, and the edge round the world.
#include <string>

#include "level/level_content.h"

namespace kestrel {

class World;
class Transform;
class GameObject;

// Metres from the origin to the ground's edge; the level's edge stands just inside it.
constexpr float kGroundHalf = 400;

// The road grid every level shares, as "City" under `env` (LevelLook recolours its "Road"
// pieces per level). The blocks and the edge are the level's own: LevelCity builds them.
void BuildCity(World& world, Transform& env, const LookSpec& look);
void BuildRoads(GameObject& city, const LookSpec& look);
// The level's buildings and landmarks in the blocks between the roads, under `parent`.
void BuildBlocks(World& world, GameObject& parent, const LevelSpec& spec);
// The world's edge in one of EdgeKinds(), as "EdgeWalls" under `parent`.
void BuildEdge(World& world, Transform& parent, const std::string& kind, const LookSpec& look);

}  // namespace kestrel
