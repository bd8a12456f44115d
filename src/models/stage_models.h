#pragma once
// The sets of the menu's 3D display: a workshop around the bike turntable, and an armoury
// wall behind the gun stand. Look only (no colliders); everything that does not move is
// static so it merges into a few draws.
#include <optional>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel::models {

// A workshop about 18 x 18 m and 6 m high around the origin (floor on y = 0): panelled walls,
// a roller door, a tool wall over a workbench, shelves of tyres and boxes, drums, high windows
// on a dusk sky, and ceiling lamps. The middle 6 m stay clear for the turntable and an
// orbiting camera.
void GarageLook(GameObject& root);

// The turntable's fixed plinth, its top `radius` metres wide at y = `height`, with a glowing
// ring round it; returns the ring's holder, the display's lights to switch.
GameObject& TurntableBaseLook(GameObject& root, float radius, float height);
// The disc that turns, its top face on the object's y = 0; striped so the turning shows.
void TurntableTopLook(GameObject& top, float radius);

// An armoury corner around the origin, seen from -Z: a slat wall with racks and a target
// sheet 3 m behind, side walls, shelves of ammunition boxes, a lit strip along the top.
void ArmouryLook(GameObject& root);
// A gun plinth standing on y = 0 with its top at `height`, a post rising `post` metres
// above that to carry the gun.
void GunPlinthLook(GameObject& root, float height, float post);

// Calls `visit` with the world position of each corner of every shown mesh under `root`
// (active objects, enabled renderers). A template: the framing calls it every frame.
template <class Visit>
void ForEachMeshCorner(const GameObject& root, Visit&& visit) {
  if (!root.activeSelf()) return;
  const Transform& t = root.transform();
  if (const auto* r = root.GetComponent<MeshRenderer>(); r && r->enabled() && r->mesh) {
    const Bounds& b = r->mesh->bounds();
    const Matrix4x4 m = t.localToWorldMatrix();
    for (int i = 0; i < 8; ++i)
      visit(m.MultiplyPoint3x4({i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z}));
  }
  for (int i = 0; i < t.childCount(); ++i) ForEachMeshCorner(t.GetChild(i)->gameObject(), visit);
}

// The box around every shown renderer under `root`, in the space of root's parent (the
// world when it has none).
Bounds BoundsInParent(const GameObject& root);

// The lowest point where the vertical line through (x, z) in the space of root's parent meets
// a shown mesh under `root`; nothing when the line misses every triangle. The gun stand puts
// its cradle there, so a gun rests on it whatever its shape.
std::optional<float> LowestSurfaceOnLine(const GameObject& root, float x, float z);

// Marks every renderer under `root` static, for models built to move that stand still here.
void MakeStatic(GameObject& root);

}  // namespace kestrel::models
