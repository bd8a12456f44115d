#pragma once
// The overlay that tells the player when progress cannot be saved: a persistent canvas above
// every scene with one notice bar at the top, hidden until needed.
namespace kestrel {

class World;
class GameObject;

GameObject& BuildSaveWarning(World& world);

}  // namespace kestrel
