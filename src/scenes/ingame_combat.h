#pragma once
// Wires combat into the game scene: guns, targets with their health bars and enemy guns,
// the start containers' doors, touch aiming, the crosshair, the first-level hints and the
// frame-rate readout. Called by the InGame builder after the world and HUD exist.
#include <vector>

#include "level/level_content.h"

namespace kestrel {

class World;
class GameManager;

namespace ingame {
void AddCombat(World& world, GameManager& gm, const std::vector<LevelSpec>& levels);
}  // namespace ingame

}  // namespace kestrel
