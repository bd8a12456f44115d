#include "vehicles/blob_shadow_batch.h"

#include <array>
#include <cmath>

#include "platform/core/active_list.h"
#include "platform/core/field_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "vehicles/blob_shadow.h"
#include "vehicles/ground_probe.h"

namespace kestrel {

namespace {

constexpr int kSegments = 12;
// A ray cast again only once the object has moved this far from the last one (metres).
constexpr float kRecastMetres = 0.75f;
// Objects whose feet sit on a kerb or deck the ray misses lift their shadow this much at most.
constexpr float kStepUpMetres = 0.16f;
// Rays start this far above the object's origin, so a body sunk a little into the ground
// (a car resting on its body box) still finds it.
constexpr float kRayStartMetres = 1.2f;

}  // namespace

void BlobShadowBatch::Awake() {
  auto* r = GetComponent<MeshRenderer>();
  if (!r) r = &gameObject().AddComponent<MeshRenderer>();
  if (!r->mesh) r->mesh = std::make_shared<Mesh>();
  if (!r->material) {
    r->material = Material::Create(Color::black());
    r->material->transparent = true;
    r->material->unlit = true;
  }
}

const Mesh& BlobShadowBatch::mesh() const {
  static const Mesh kEmpty;
  auto* r = GetComponent<MeshRenderer>();
  return r && r->mesh ? *r->mesh : kEmpty;
}

BlobShadowBatch& BlobShadowBatch::Ensure(World& world) {
  if (auto* b = world.FindObjectOfType<BlobShadowBatch>(true)) return *b;
  BuildScope scope(world);
  return world.CreateGameObject("BlobShadows").AddComponent<BlobShadowBatch>();
}

void BlobShadowBatch::FindGround(BlobShadow& s) {
  const Transform& t = s.transform();
  const Vector3 at = t.position();
  auto& g = s.ground;
  if (!s.followGround) {
    g = {at, at, Vector3::up(), true, true, at};
    return;
  }
  // Near the last probe the ground is taken as the plane found there: a moving car casts a
  // ray every few metres, not every frame.
  const Vector3 moved = at - g.casterAt;
  const float sideways = Vector2{moved.x, moved.z}.magnitude();
  if (g.valid && sideways < kRecastMetres && std::fabs(moved.y) < kRecastMetres) {
    if (g.found) g.point = at - g.normal * Vector3::Dot(at - g.hit, g.normal);
    return;
  }
  g.valid = true;
  g.casterAt = at;
  RaycastHit hit;
  g.found = ProbeGround(t, kRayStartMetres, kReachMetres, hit);
  if (!g.found) return;
  g.hit = g.point = hit.point;
  g.normal = hit.normal.sqrMagnitude() > 0.5f ? hit.normal : Vector3::up();
}

void BlobShadowBatch::AppendDisc(Mesh& m, const BlobShadow& s) {
  const auto& g = s.ground;
  if (!g.found) return;
  const Transform& t = s.transform();
  const Vector3 at = t.position();
  const Vector3 n = g.normal;
  // How high the object is over its shadow: higher shadows are fainter and wider.
  const float height = s.followGround ? std::max(0.0f, Vector3::Dot(at - g.point, n)) : 0.0f;
  const float fade = s.fadeHeight > 0 ? 1 - Mathf::Clamp01(height / s.fadeHeight) : 1;
  const float alpha = s.darkness * fade;
  if (alpha <= 0.005f) return;
  const float grow = 1 + 0.5f * (1 - fade);
  Vector3 fwd = t.forward() - n * Vector3::Dot(t.forward(), n);
  if (fwd.sqrMagnitude() < 1e-4f) fwd = t.up() - n * Vector3::Dot(t.up(), n);
  if (fwd.sqrMagnitude() < 1e-4f) fwd = Vector3::forward();
  fwd = fwd.normalized();
  const Vector3 right = Vector3::Cross(n, fwd);
  // Standing just above what the ray found (on a kerb without a collider): at the feet.
  const float lift = kLift + (height <= kStepUpMetres ? height : 0.0f);
  const Vector3 centre = g.point + n * lift;
  const float rx = 0.5f * s.size.x * grow, rz = 0.5f * s.size.y * grow;

  const auto base = static_cast<uint32_t>(m.vertices.size());
  auto add = [&](Vector3 p, float a) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back({0, 0, 0, a});
  };
  add(centre, alpha);
  static const std::array<Vector2, kSegments> kCircle = [] {
    std::array<Vector2, kSegments> c;
    for (int i = 0; i < kSegments; ++i) {
      const float ang = 2 * Mathf::PI * static_cast<float>(i) / kSegments;
      c[static_cast<size_t>(i)] = {std::cos(ang), std::sin(ang)};
    }
    return c;
  }();
  for (const auto& [scale, a] : {std::pair{0.55f, alpha * 0.8f}, std::pair{1.0f, 0.0f}}) {
    const Vector3 ax = right * (rx * scale), az = fwd * (rz * scale);
    for (const Vector2& c : kCircle) add(centre + ax * c.x + az * c.y, a);
  }
  // Angles run from right towards forward, so (centre, next, this) faces up.
  const uint32_t inner = base + 1, outer = base + 1 + kSegments;
  for (uint32_t i = 0; i < kSegments; ++i) {
    const uint32_t j = (i + 1) % kSegments;
    m.triangles.insert(m.triangles.end(), {base, inner + j, inner + i});
    m.triangles.insert(m.triangles.end(), {inner + i, inner + j, outer + j, inner + i, outer + j, outer + i});
  }
}

void BlobShadowBatch::Rebuild() {
  auto* r = GetComponent<MeshRenderer>();
  if (!r || !r->mesh) return;
  Mesh& m = *r->mesh;
  m.Clear();  // keeps the arrays' room: no allocation once the first frames have grown them
  for (BlobShadow* s : ActiveList<BlobShadow>::items()) {
    if (&s->world() != &world()) continue;
    FindGround(*s);
    AppendDisc(m, *s);
  }
  m.MarkChanged();
}

void BlobShadowBatch::LateUpdate() { Rebuild(); }

KESTREL_REGISTER(BlobShadowBatch)

}  // namespace kestrel
