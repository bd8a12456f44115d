#pragma once
// The rider's look: helmet with visor, a jacket in the bike's trim colour with panels in its
// paint, gloves, trousers and boots. One vertex-coloured mesh per jointed piece, each in its
// joint's own space, so the riding pose and the crash ragdoll move them as they are.
#include <array>
#include <cstddef>
#include <memory>

#include "platform/render/mesh.h"
#include "progress/shop_catalog.h"

namespace kestrel::models {

struct RiderMeshes {
  std::shared_ptr<Mesh> pelvis;  // centred on the hips
  std::shared_ptr<Mesh> torso;   // from the waist (the origin) up to the collar at 0.5 m
  std::shared_ptr<Mesh> head;    // helmet on the neck joint, looking along +Z
  // Left, right: each from its joint (hip, shoulder) down its local -Y to the foot or hand.
  std::array<std::shared_ptr<Mesh>, 2> legs, arms;
};

// `legReach` and `armReach` are the straight distances from hip to peg and shoulder to grip,
// in metres: knees and elbows bend so feet and hands land there.
RiderMeshes BuildRiderMeshes(const ShopItemLook& look, float legReach, float armReach);

// Triangles the whole figure may hold: with its bike (kBikeTriangleBudget) it is in every
// level frame.
inline constexpr size_t kRiderTriangleBudget = 800;

}  // namespace kestrel::models
