/*
 * Holds the triangle data of a mesh collider. SetMesh stores what it is given without checking it,
 * and MeshError judges the stored data on request.
 */
#include "platform/physics/mesh_collider.h"

namespace kestrel {

KESTREL_REGISTER(MeshCollider)

void MeshCollider::Reflect(Reflector<MeshCollider>& r) {
  ReflectCollider(r);
  r.Property("vertices", &MeshCollider::vertices).Property("indices", &MeshCollider::indices);
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
  // Both lists are replaced before ShapeChanged, so indices are never announced with the old
  // vertices.
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  ShapeChanged();
}

const char* MeshCollider::MeshError() const {
  if (indices_.empty()) return "the mesh has no triangles";
  if (indices_.size() % 3 != 0) return "the index count is not a multiple of 3";
  for (int i : indices_)
    if (i < 0 || static_cast<size_t>(i) >= vertices_.size()) return "an index is out of range";
  return nullptr;
}

}  // namespace kestrel
