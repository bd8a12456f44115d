#pragma once
// Static scenery merged into a few big meshes: renderers marked isStatic with a plain
// material (no texture, opaque, not emissive) are baked in world space, grouped by layer,
// lighting mode and a 100 m grid cell so frustum and distance culling still work per cell.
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
};

class StaticBatches {
 public:
  // True when this renderer goes into a batch rather than being drawn alone.
  static bool Batchable(const MeshRenderer& r);
  // Rebuilds when the batchable renderers of `world` (or their poses, meshes, materials) changed.
  void Update(const World& world, const std::vector<MeshRenderer*>& renderers);
  const std::vector<StaticBatch>& batches() const { return batches_; }

 private:
  uint64_t signature_ = 0;
  std::vector<StaticBatch> batches_;
};

}  // namespace kestrel
