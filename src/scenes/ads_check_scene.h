#pragma once
// The ad test page's scene: a tester drives each ad network alone (AdsDisplayCheck through
// AdsCheckSamplePage). Reached with --scene AdsCheck; its back button opens the menu.
namespace kestrel {

class World;

inline constexpr const char* kAdsCheckSceneName = "AdsCheck";
inline constexpr int kAdsCheckSceneIndex = 3;

void BuildAdsCheckScene(World& world);

}  // namespace kestrel
