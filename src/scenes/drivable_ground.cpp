/*
 * Lays a flat grid of 16 by 16 squares on the ground object as one mesh collider, then adds 4 by 4
 * box slabs below it as children. Both cover the same square, sized by `half`.
 */
#include "scenes/drivable_ground.h"

#include <vector>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"

namespace kestrel {

void AddDrivableGround(GameObject& ground, float half) {
  const float h = half;
  const int cells = 16;
  const float cell = 2 * h / cells;
  std::vector<Vector3> verts;
  std::vector<int> tris;
  for (int i = 0; i <= cells; ++i)
    for (int j = 0; j <= cells; ++j)
      verts.push_back({-h + cell * static_cast<float>(i), 0, -h + cell * static_cast<float>(j)});
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      // Each run of i holds 17 vertices: for i = 1 and j = 2, a is 19 and b is 36. Both triangles
      // wind the same way, so they face the same side.
      const int a = i * (cells + 1) + j, b = a + cells + 1;
      tris.insert(tris.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
  ground.AddComponent<MeshCollider>().SetMesh(std::move(verts), std::move(tris));
  // Few and large: wheel rays never reach them, so their size costs nothing in precision.
  const float slab = 2 * h / 4;
  for (float x = -h + slab / 2; x < h; x += slab)
    for (float z = -h + slab / 2; z < h; z += slab) {
      GameObject& t = ground.world().CreateGameObject("CatchSlab", &ground.transform());
      t.setTag("street");
      // The slab is 2 high, so its top lies 0.35 below the surface.
      t.transform().setLocalPosition({x, -1.35f, z});
      t.AddComponent<BoxCollider>().setSize({slab, 2, slab});
    }
}

}  // namespace kestrel
