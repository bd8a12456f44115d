#pragma once
// Draws a mesh with a material at its object's transform, on its object's layer.
#include <memory>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace kestrel {

class MeshRenderer : public Component {
  KESTREL_COMPONENT(MeshRenderer)
 public:
  ~MeshRenderer() override;
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  // Scenery that never moves: merged with other static renderers into a few big draws.
  // Moving or re-colouring one rebuilds its batch.
  bool isStatic = false;

  void OnEnable() override;
  void OnDisable() override;
  int layer() const;
  // World-space bounds of the mesh at the current pose.
  Bounds worldBounds() const;
  static void Reflect(Reflector<MeshRenderer>& r);
};

}  // namespace kestrel
