#pragma once
// A level-like test scene for the renderer: a 1 km ground with a road, 150 buildings,
// trees, 30 moving cars (one a police car with a light bar), the player's bike and three
// particle effects. Drawn by the window demo (kestrel_render_demo).
#include "platform/core/world.h"

namespace kestrel::testscene {

struct LevelScene {
  GameObject* camera = nullptr;
  GameObject* bike = nullptr;
};

// Builds into `world` (inside a build scope); repeatable for a given seed.
LevelScene BuildLevelScene(World& world, uint64_t seed = 7);

}  // namespace kestrel::testscene
