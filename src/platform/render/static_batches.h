#pragma once
// Merging many small draws into a few big ones (draw calls are what software rendering
// pays for most). Static scenery: renderers marked isStatic with a plain material (no
// texture, opaque, one-sided) are baked in world space, grouped by layer, lighting mode and
// a 60 m grid cell so frustum and distance culling still work per cell (one city block a
// cell: a level start drew about a fifth fewer triangles than with 100 m cells). Moving parts
// (cars, the bike) with plain materials and small meshes are merged each frame after culling.
//
// Only the cells whose renderers came, went or changed are baked again. A static renderer
// that keeps moving (the start container's door rising) leaves its batch on its second move
// and is drawn as a moving part from then on: baking a whole level every frame of a door's
// motion cost 10 ms a frame, one cell once costs a fraction of a millisecond.
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/mesh.h"

namespace kestrel {

class MeshRenderer;

struct StaticBatch {
  std::shared_ptr<Mesh> mesh;
  Bounds bounds;
  // The batch's triangles in runs by 20 m square of its cell, each with its bounds: what lies
  // off screen or behind occluders, or out of a lamp's reach, is left out by run.
  struct Part {
    uint32_t first = 0, count = 0;  // indices
    Bounds bounds;
  };
  std::vector<Part> parts;
  // Within each part, the triangles go in runs that face one way (a row of fronts, the
  // roofs), then a run of all others: a run wholly facing away from the camera is not sent
  // to GL at all. Software GL transforms every vertex it is given before it culls a back
  // face; half the faces of a street of buildings face away.
  struct Facing {
    uint32_t first = 0, count = 0;  // indices
    Vector3 normal;                 // the run's outward normal; zero for the mixed run
    float nearest = 0;              // the least Dot(point, normal) over its corners
    // True when no triangle of the run faces a camera at `eye`.
    bool FacesAway(Vector3 eye) const;
  };
  std::vector<Facing> facings;
  // Each member's triangles within each facing run, in index order (members sorted by 5 m
  // square within a part; a big member cut into pieces of at most that size): a lamp's pass
  // draws only the pieces within its reach, and a part across the view's edge only those in
  // view.
  std::vector<Part> pieces;
  int layer = 0;
  bool unlit = false;
  // Wider than a grid cell (ground, long roads): drawn after the rest so that what stands
  // on it hides most of it before it is shaded.
  bool large = false;
};

// Plain: colour (and emission) only, so it can live in vertex data.
bool PlainMaterial(const MeshRenderer& r);
// Small plain meshes that are merged per frame (moving parts, and static ones that moved).
bool DynamicBatchable(const MeshRenderer& r);
// Appends `src` transformed by `m`, its colours times `tint` and `emission` per vertex.
void AppendTransformed(Mesh& dst, const Mesh& src, const Matrix4x4& m, Color tint, Color emission);

class StaticBatches {
 public:
  // True when this renderer may go into a static batch.
  static bool Batchable(const MeshRenderer& r);
  // Brings the batches up to date with the batchable renderers of `world`.
  void Update(const World& world, const std::vector<MeshRenderer*>& renderers);
  // True when `r` is drawn as part of a batch (false for one that has moved out of it).
  bool Holds(const MeshRenderer& r) const;
  const std::vector<StaticBatch>& batches() const { return batches_; }
  // Cells baked by the last Update, and static renderers drawn as moving parts.
  int cellsBakedLastUpdate() const { return bakedLastUpdate_; }
  int movedOut() const { return movedOut_; }

 private:
  using Key = std::tuple<bool, int, int, int, bool>;  // large, cell x, cell z, layer, unlit
  struct Member {
    Ref<MeshRenderer> ref;  // tells a renderer from a later one at the same address
    uint64_t pose = 0, look = 0;
    Key cell{};
    uint64_t seen = 0;
    int moves = 0;
    bool movedOut = false;
  };
  struct Cell {
    StaticBatch batch;
    std::vector<const MeshRenderer*> members;
    bool dirty = false;
  };
  void Join(const MeshRenderer& r, Member& m);
  void Leave(const MeshRenderer& r, const Member& m);
  void Bake(Cell& cell);

  std::unordered_map<const MeshRenderer*, Member> members_;
  std::map<Key, Cell> cells_;
  std::vector<StaticBatch> batches_;
  // Scratch for baking: members with their bounds, part and square within the part.
  struct Placed {
    const MeshRenderer* r;
    Bounds bounds;
    int part;
    int square;
    uint32_t first = 0, end = 0;  // its indices once appended
  };
  std::vector<Placed> placed_;
  // Scratch for one part's triangles while they are put in facing order.
  struct Tri {
    uint32_t a, b, c;
    int member;  // index into placed_
    int group;   // facing run, or -1 for the mixed run
  };
  std::vector<Tri> tris_;
  // Orders the triangles of the part made of placed_[memberBegin, memberEnd) by facing, then
  // adds its facings and pieces.
  void SortPart(StaticBatch& b, size_t memberBegin, size_t memberEnd);
  uint64_t update_ = 0;
  int bakedLastUpdate_ = 0;
  int movedOut_ = 0;
};

}  // namespace kestrel
