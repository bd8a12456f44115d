#pragma once
// The ground the game's scenes drive on: a triangle grid (wheel rays against triangles are cheap
// and exact far from the origin, unlike against one huge box) with thick slabs below that catch
// a body falling fast enough to pass the thin surface within one step (a bike thrown in a crash).
namespace kestrel {

class GameObject;

// Gives `ground` the grid's collider, `half` metres either side of its origin, and the slabs.
void AddDrivableGround(GameObject& ground, float half);

}  // namespace kestrel
