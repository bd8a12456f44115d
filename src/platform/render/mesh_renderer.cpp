/*
 * Lists enabled mesh renderers in an ActiveList and derives world boxes from their meshes' local
 * bounds. The list is given this object's own pointer, so destruction removes it as well as
 * disabling.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/field_registry.h"
#include "platform/core/active_list.h"

namespace kestrel {

void MeshRenderer::OnEnable() { ActiveList<MeshRenderer>::Add(this); }
void MeshRenderer::OnDisable() { ActiveList<MeshRenderer>::Remove(this); }
MeshRenderer::~MeshRenderer() { ActiveList<MeshRenderer>::Remove(this); }

int MeshRenderer::layer() const { return gameObject().layer(); }

Bounds MeshRenderer::worldBounds() const {
  // With no mesh, the box shrinks to a point at the object's position.
  if (!mesh) return {transform().position(), transform().position()};
  Matrix4x4 m = transform().localToWorldMatrix();
  const Bounds& b = mesh->bounds();
  Vector3 c = m.MultiplyPoint3x4(b.center());
  // Half-sizes (2, 1, 1) turned 90 degrees about Y become (1, 1, 2).
  Vector3 e = b.extents();
  // Extents of a rotated box: sum of the absolute axis contributions.
  Vector3 we;
  for (int row = 0; row < 3; ++row)
    we[row] = std::fabs(m.at(row, 0)) * e.x + std::fabs(m.at(row, 1)) * e.y + std::fabs(m.at(row, 2)) * e.z;
  return {c - we, c + we};
}

void MeshRenderer::Reflect(Reflector<MeshRenderer>& r) { r.Field("isStatic", &MeshRenderer::isStatic); }

}  // namespace kestrel

KESTREL_REGISTER(kestrel::MeshRenderer)
