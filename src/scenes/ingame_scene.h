#pragma once
// The game scene "InGame" (build index 2): the level controller, every level of the content
// files with its objective, the player's bikes and guns, the camera rig, the HUD and the
// pause, continue-offer and result pages.
#include <vector>

#include "level/level_content.h"

namespace kestrel {

class World;

inline constexpr const char* kInGameSceneName = "InGame";
inline constexpr int kInGameSceneIndex = 2;
// One object per bike and per gun record, by shop index; these many when the records cannot
// be read.
inline constexpr int kPlayerBikeCount = 10;
inline constexpr int kPlayerGunCount = 10;

// Builds the scene from the game's level files (a bad file is logged; the scene then has
// no levels and the controller reports the missing level).
void BuildInGameScene(World& world);
// Builds it from the given levels (tests).
void BuildInGameScene(World& world, const std::vector<LevelSpec>& levels);

}  // namespace kestrel
