#pragma once
// The menu scene (build index 1): the pages with their page handler, the 3D display sets of
// the bikes and guns with their cameras, the exit pop-up and the loading page.
namespace kestrel {

class World;

inline constexpr const char* kMenuSceneName = "MainMenu";
inline constexpr int kMenuSceneIndex = 1;

void BuildMenuScene(World& world);

}  // namespace kestrel
