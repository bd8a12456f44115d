/*
 * Creates scene objects under a parent, placing each in local space and giving it a renderer with
 * a mesh and a newly created flat-coloured material; scenery blocks also get a collider and an
 * occluder.
 */
#include "models/model_parts.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/occluder.h"

namespace kestrel::models {

Color Shade(Color c, float f) {
  // The clamp matters when brightening: 0.7 times 1.8 is 1.26 and becomes 1. The input's alpha is
  // ignored.
  return {std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f), std::clamp(c.b * f, 0.0f, 1.0f), 1};
}

std::shared_ptr<Material> Paint(uint32_t rgb) { return Material::Create(Color::Hex(rgb)); }

GameObject& Part(GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh, Color c, Vector3 at,
                 Vector3 euler) {
  // The parent's own world creates the object, so both belong to the same world.
  GameObject& go = parent.world().CreateGameObject(name, &parent.transform());
  go.transform().setLocalPosition(at);
  go.transform().setLocalEulerAngles(euler);
  auto& r = go.AddComponent<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.material = Material::Create(c);
  return go;
}

GameObject& Part(GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh, uint32_t rgb, Vector3 at,
                 Vector3 euler) {
  return Part(parent, name, std::move(mesh), Color::Hex(rgb), at, euler);
}

// One size feeds the mesh, collider and occluder, so what is drawn, hit and hidden stays in step.
GameObject& Block(World& world, const char* name, Transform* parent, Vector3 at, Vector3 size, uint32_t rgb) {
  GameObject& go = world.CreateGameObject(name, parent);
  go.transform().setLocalPosition(at);
  auto& r = go.AddComponent<MeshRenderer>();
  r.mesh = Mesh::Box(size);
  r.material = Paint(rgb);
  r.isStatic = true;
  go.AddComponent<BoxCollider>().setSize(size);
  // A solid box hides what stands behind it (the start container's walls hide the city).
  go.AddComponent<Occluder>().size = size;
  return go;
}

}  // namespace kestrel::models
