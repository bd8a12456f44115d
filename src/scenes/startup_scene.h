#pragma once
// The start-up scene (build index 0): the first scene of every run.
namespace kestrel {

class World;

inline constexpr const char* kStartupSceneName = "Startup";
inline constexpr int kStartupSceneIndex = 0;

void BuildStartupScene(World& world);

}  // namespace kestrel
