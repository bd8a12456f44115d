#pragma once
// Merging many small draws into a few big ones (draw calls are what software rendering
// pays for most). Static scenery: renderers marked isStatic with a plain material (no
// texture, opaque, one-sided) are baked in world space, grouped by layer, lighting mode and
// a 60 m grid cell so frustum and distance culling still work per cell (one city block a
// cell: a level start drew about a fifth fewer triangles than with 100 m cells). Moving parts
// (cars, the bike) with plain materials and small meshes are merged each frame after culling.
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/mesh.h"

namespace kestrel {

class MeshRenderer;

struct StaticBatch {
  std::shared_ptr<Mesh> mesh;
  Bounds bounds;
  int layer = 0;
  bool unlit = false;
  // Wider than a grid cell (ground, long roads): drawn after the rest so that what stands
  // on it hides most of it before it is shaded.
  bool large = false;
};

// Plain: colour (and emission) only, so it can live in vertex data.
bool PlainMaterial(const MeshRenderer& r);
// Small moving meshes that are merged per frame.
bool DynamicBatchable(const MeshRenderer& r);
// Appends `src` transformed by `m`, its colours times `tint` and `emission` per vertex.
void AppendTransformed(Mesh& dst, const Mesh& src, const Matrix4x4& m, Color tint, Color emission);

class StaticBatches {
 public:
  // True when this renderer goes into a static batch rather than being drawn alone.
  static bool Batchable(const MeshRenderer& r);
  // Rebuilds when the batchable renderers of `world` (or their poses, meshes, materials) changed.
  void Update(const World& world, const std::vector<MeshRenderer*>& renderers);
  const std::vector<StaticBatch>& batches() const { return batches_; }

 private:
  uint64_t signature_ = 0;
  std::vector<StaticBatch> batches_;
  std::vector<MeshRenderer*> mine_;  // kept between frames: the check allocates nothing
};

}  // namespace kestrel
