#pragma once
// Street furniture: lamp posts, trees, benches, bins, cones, barriers, bollards, traffic lights
// and parked cars. Each prop is one low-poly vertex-coloured mesh standing on y = 0 with its
// front along +Z, so it is a single static renderer that the scenery batches merge.
#include <map>
#include <memory>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace kestrel::models {

enum class StreetProp { LampPost, Tree, Bench, Bin, Cone, Barrier, Bollard, TrafficLight, ParkedCar };

// The object name of a placed prop ("LampPost", "ParkedCar", ...).
const char* StreetPropName(StreetProp kind);
// Variants a prop comes in (paints of parked cars, kinds of tree); others have one.
int StreetPropVariants(StreetProp kind);
// A freshly built mesh of the prop. Lamp posts reach their arm out along +Z (turn them to face
// the road); traffic lights face +Z, towards the traffic they stop.
std::shared_ptr<Mesh> StreetPropMesh(StreetProp kind, int variant = 0);
// The prop's footprint and height (x, y, z) in metres, for colliders and spacing.
Vector3 StreetPropSize(StreetProp kind);

// Places props under a parent, sharing one mesh per kind and variant and one material.
class StreetProps {
 public:
  // Every prop goes on `layer` (a camera may stop drawing it far away).
  explicit StreetProps(int layer = 0);
  // A static, visual-only prop at local `at`, turned `yawDeg` about Y.
  GameObject& Add(GameObject& parent, StreetProp kind, Vector3 at, float yawDeg = 0, int variant = 0);
  int placed() const { return placed_; }

 private:
  std::map<std::pair<StreetProp, int>, std::shared_ptr<Mesh>> meshes_;
  std::shared_ptr<Material> paint_;
  int layer_ = 0;
  int placed_ = 0;
};

}  // namespace kestrel::models
