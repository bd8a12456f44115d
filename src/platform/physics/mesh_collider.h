#pragma once
// A triangle mesh for static level geometry (also allowed on kinematic bodies).
#include <vector>

#include "platform/physics/collider.h"

namespace kestrel {

class MeshCollider final : public Collider {
  KESTREL_COMPONENT(MeshCollider)

 public:
  ColliderShape shapeKind() const override { return ColliderShape::Mesh; }
  // Vertices in the object's local space; three indices per triangle. A mesh with no
  // triangles, a count not divisible by 3 or an index out of range is refused with an error
  // log and collides with nothing.
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  // Null when the mesh is usable, else why it is not.
  const char* MeshError() const;
  static void Reflect(Reflector<MeshCollider>& r);

 private:
  std::vector<Vector3> vertices_;
  std::vector<int> indices_;
};

}  // namespace kestrel
