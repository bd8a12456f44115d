/*
 * Stores skid marks in a ring and turns linked pairs of them into quads. AddSkidMark fills the
 * next slot and returns an ever-growing index, which the caller passes back as lastIndex to
 * continue its trail. LateUpdate attaches the wheel emitters once, then rebuilds the mesh if a
 * section was added since the last rebuild. Indices are wrapped only when a slot is accessed,
 * which lets RebuildMesh tell old links from current ones.
 */
#include "vehicles/skidmarks.h"

#include <algorithm>

#include "platform/core/field_registry.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/mesh_renderer.h"
#include "vehicles/wheel_skidmarks.h"

namespace kestrel {

void Skidmarks::Awake() {
  // At least one slot, or the modulo by maxMarks would divide by zero.
  maxMarks = std::max(maxMarks, 1);
  skidmarks.assign(static_cast<size_t>(maxMarks), markSection{});
  if (auto* r = GetComponent<MeshRenderer>())
    if (!r->mesh) r->mesh = std::make_shared<Mesh>();
}

void Skidmarks::Start() {
  // Marks are stored in world coordinates.
  if (transform().position() != Vector3::zero()) transform().setPosition(Vector3::zero());
}

// An index more than maxMarks behind reads whichever newer section has taken its slot.
const Skidmarks::markSection& Skidmarks::section(int markIndex) const {
  return skidmarks[static_cast<size_t>(markIndex % maxMarks)];
}

int Skidmarks::AddSkidMark(Vector3 pos, Vector3 normal, float intensity, int lastIndex) {
  // Allocates the buffer when a mark arrives before Awake has run.
  if (skidmarks.empty()) Awake();
  if (intensity > 1) intensity = 1;
  if (intensity < 0) return -1;
  // With 1024 slots, mark 1024 overwrites mark 0.
  markSection& c = skidmarks[static_cast<size_t>(numMarks_ % maxMarks)];
  c.pos = pos + normal * groundOffset;
  c.normal = normal;
  c.intensity = intensity;
  c.lastIndex = lastIndex;
  if (lastIndex != -1) {
    markSection& p = skidmarks[static_cast<size_t>(lastIndex % maxMarks)];
    // Travel direction crossed with the ground normal points sideways, so the edges lie half a
    // width, 0.1375 m by default, to either side.
    const Vector3 x = Vector3::Cross(c.pos - p.pos, normal).normalized();
    const Vector3 half = x * (markWidth * 0.5f);
    c.posl = c.pos + half;
    c.posr = c.pos - half;
    c.tangent = {x.x, x.y, x.z, 1};
    if (p.lastIndex == -1) {
      // A trail's first quad starts at zero length, from the second section's centre.
      p.tangent = c.tangent;
      p.posl = c.pos + half;
      p.posr = c.pos - half;
    }
  }
  updated = true;
  return numMarks_++;
}

void Skidmarks::LateUpdate() {
  if (!skidmake) {
    // Every wheel in the scene gets an emitter, once.
    for (WheelCollider* w : world().FindObjectsOfType<WheelCollider>(true))
      if (!w->gameObject().GetComponent<WheelSkidmarks>()) w->gameObject().AddComponent<WheelSkidmarks>();
    // Wheels created after this pass get no emitter from here.
    skidmake = true;
  }
  if (!updated) return;
  updated = false;
  RebuildMesh();
}

void Skidmarks::RebuildMesh() {
  ++rebuilds_;
  mesh_ = MeshData{};
  const int live = std::min(numMarks_, maxMarks);
  auto colorOf = [](float i) { return Color{0, 0, 0, i}; };
  for (int j = 0; j < live; ++j) {
    const markSection& c = skidmarks[static_cast<size_t>(j)];
    // Skips trail starts, which have nothing to join to, and links whose earlier section may be
    // overwritten: with 1024 slots and 1030 marks, links to index 6 or lower are dropped.
    if (c.lastIndex == -1 || c.lastIndex <= numMarks_ - maxMarks) continue;
    const markSection& p = skidmarks[static_cast<size_t>(c.lastIndex % maxMarks)];
    const int q = static_cast<int>(mesh_.vertices.size());
    mesh_.vertices.insert(mesh_.vertices.end(), {p.posl, p.posr, c.posl, c.posr});
    mesh_.normals.insert(mesh_.normals.end(), {p.normal, p.normal, c.normal, c.normal});
    mesh_.tangents.insert(mesh_.tangents.end(), {p.tangent, p.tangent, c.tangent, c.tangent});
    mesh_.colors.insert(mesh_.colors.end(),
                        {colorOf(p.intensity), colorOf(p.intensity), colorOf(c.intensity), colorOf(c.intensity)});
    mesh_.uv.insert(mesh_.uv.end(), {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    // Two triangles share the diagonal between the earlier right edge and the later left edge.
    mesh_.triangles.insert(mesh_.triangles.end(), {q, q + 2, q + 1, q + 2, q + 3, q + 1});
  }
  if (auto* r = GetComponent<MeshRenderer>(); r && r->mesh) {
    std::vector<uint32_t> tris(mesh_.triangles.begin(), mesh_.triangles.end());
    r->mesh->Rebuild(mesh_.vertices, std::move(tris), mesh_.normals, mesh_.uv, mesh_.colors);
  }
}

void Skidmarks::Reflect(Reflector<Skidmarks>& r) {
  r.Field("maxMarks", &Skidmarks::maxMarks)
      .Field("markWidth", &Skidmarks::markWidth)
      .Field("groundOffset", &Skidmarks::groundOffset)
      .Field("skidmake", &Skidmarks::skidmake)
      .Property("numMarks", &Skidmarks::numMarks);
}

KESTREL_REGISTER(Skidmarks)

}  // namespace kestrel
