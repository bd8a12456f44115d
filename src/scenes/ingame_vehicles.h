#pragma once
// The vehicles of the game scene: the player's ten bikes with their riders, the bike camera
// that feeds tilt and the riding buttons into the chosen bike, the skid marks, the scene's
// sound player, and per level the waypoint loops, the cars driving them, the helicopters,
// the train with its cops and end trigger, and the planes on their flight paths.
#include <map>
#include <string>

#include "level/level_content.h"

namespace kestrel {

class World;
class GameObject;
class GameManager;
class Transform;
class BikeCamera;

namespace ingame {

// The level's loops and train, by what its targets refer to.
struct LevelVehicles {
  std::map<std::string, GameObject*> loops;
  GameObject* train = nullptr;
};

// Bike_0 ... Bike_9 under "PlayerBikes", inactive until the controller picks one.
void BuildPlayerBikes(World& world, GameManager& gm);
// The bike camera node, the skid-mark renderer and the sound player of the scene.
BikeCamera& BuildRidingParts(World& world);
// Loops, train with its "TrainTrigger", and planes of a level, under the level object.
LevelVehicles BuildLevelVehicles(World& world, GameObject& level, const LevelSpec& spec);
// A target of any kind; cars drive their loop, helicopters hover by the bike, soldiers on
// the train ride it. Returns the target object, under `targets` (or the train).
GameObject& BuildLevelTarget(World& world, Transform& targets, const TargetSpec& spec, const LevelVehicles& v);

}  // namespace ingame
}  // namespace kestrel
