#pragma once
// The city's buildings and landmarks as single vertex-coloured meshes: fronts with windows,
// doors and roof edges, silhouettes that vary with the kind and a seed. Each model stands on
// y = 0 centred on its lot with its front (doors, shop windows) towards +Z; the solids are the boxes a rider hits.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "models/mesh_kit.h"

namespace kestrel::models {

// A small repeatable dice: the same seed builds the same city on every machine and run.
class Dice {
 public:
  explicit Dice(uint32_t seed) : s_(seed * 2654435761u + 0x9e3779b9u) {}
  uint32_t Next();
  float Unit();                       // [0, 1)
  float Range(float lo, float hi);    // [lo, hi)
  int Range(int lo, int hiInclusive);
  bool Chance(float p) { return Unit() < p; }

 private:
  uint32_t s_;
};

struct Palette {
  Color wall, trim, glass, lit, roof, door, accent;
};

// A box a rider or a bullet stops at: centre of its bottom face and size, in model space.
struct Solid {
  Vector3 base, size;
};

struct Model {
  Model() = default;
  Model(std::shared_ptr<Mesh> m, std::vector<Solid> s, std::optional<Solid> o = std::nullopt)
      : mesh(std::move(m)), solids(std::move(s)), occluder(o) {}
  std::shared_ptr<Mesh> mesh;
  std::vector<Solid> solids;
  // A box wholly inside what the mesh draws, that hides what stands behind it (the solids may
  // reach past the look: a tower's collider takes its whole footprint to the top).
  std::optional<Solid> occluder;
};

enum class BuildingKind { Tower, Office, Shops, Terrace, House, Warehouse, Hangar, Plain };

struct BuildingParams {
  BuildingKind kind = BuildingKind::Office;
  float width = 30, depth = 30;  // the lot, metres along X and Z; the front (door) faces +Z
  float height = 20;             // main mass, metres (some kinds keep their own)
  bool windows = true;           // off for far blocks that the fog hides anyway
  float litShare = 0;            // share of windows lit (night)
};

Model MakeBuilding(const BuildingParams& p, const Palette& colours, Dice& dice);

// Landmark kinds, each filling one 30 x 30 m block, front towards +Z.
const std::vector<std::string>& LandmarkKinds();
// An unknown kind gives an empty model.
Model MakeLandmark(const std::string& kind, const Palette& colours, Dice& dice, float litShare);

}  // namespace kestrel::models
