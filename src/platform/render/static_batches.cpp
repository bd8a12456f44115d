#include "platform/render/static_batches.h"

#include <cstring>
#include <map>
#include <tuple>

#include "platform/core/transform.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel {

namespace {
constexpr float kCellMetres = 60.0f;

uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull + (h << 6) + (h >> 2); }
uint64_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
}  // namespace

bool PlainMaterial(const MeshRenderer& r) {
  if (!r.mesh || !r.material) return false;
  const Material& m = *r.material;
  return !m.mainTexture && !m.transparent && !m.doubleSided;
}

bool DynamicBatchable(const MeshRenderer& r) {
  // Bigger meshes cost more to transform on the CPU each frame than a draw call.
  constexpr size_t kMaxVertices = 300;
  return !r.isStatic && PlainMaterial(r) && r.mesh->vertices.size() <= kMaxVertices;
}

bool StaticBatches::Batchable(const MeshRenderer& r) { return r.isStatic && PlainMaterial(r); }

void AppendTransformed(Mesh& dst, const Mesh& src, const Matrix4x4& m, Color mc, Color emission) {
  if (!src.Valid()) return;
  Matrix4x4 nm = m.inverse();  // normals: inverse transpose, applied as rows below
  uint32_t base = static_cast<uint32_t>(dst.vertices.size());
  for (size_t i = 0; i < src.vertices.size(); ++i) {
    dst.vertices.push_back(m.MultiplyPoint3x4(src.vertices[i]));
    Vector3 n = src.normals.empty() ? Vector3::up() : src.normals[i];
    Vector3 wn{nm.at(0, 0) * n.x + nm.at(1, 0) * n.y + nm.at(2, 0) * n.z,
               nm.at(0, 1) * n.x + nm.at(1, 1) * n.y + nm.at(2, 1) * n.z,
               nm.at(0, 2) * n.x + nm.at(1, 2) * n.y + nm.at(2, 2) * n.z};
    dst.normals.push_back(wn.normalized());
    dst.uv.push_back(src.uv.empty() ? Vector2{} : src.uv[i]);
    Color vc = src.colors.empty() ? Color::white() : src.colors[i];
    dst.colors.push_back({vc.r * mc.r, vc.g * mc.g, vc.b * mc.b, vc.a * mc.a});
    Color ve = src.emissions.empty() ? Color::black() : src.emissions[i];
    dst.emissions.push_back(ve + emission);
  }
  // A mirroring scale flips the winding; swap two corners to keep faces outward.
  float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
              m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
              m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
  for (size_t i = 0; i + 2 < src.triangles.size(); i += 3) {
    uint32_t a = src.triangles[i], b = src.triangles[i + 1], c = src.triangles[i + 2];
    if (det < 0) std::swap(b, c);
    dst.triangles.insert(dst.triangles.end(), {base + a, base + b, base + c});
  }
}

void StaticBatches::Update(const World& world, const std::vector<MeshRenderer*>& renderers) {
  std::vector<MeshRenderer*>& mine = mine_;
  mine.clear();
  uint64_t sig = 0xcbf29ce484222325ull;
  for (MeshRenderer* r : renderers) {
    if (&r->world() != &world || !Batchable(*r)) continue;
    mine.push_back(r);
    const Color& c = r->material->color;
    sig = Mix(sig, reinterpret_cast<uintptr_t>(r));
    sig = Mix(sig, r->transform().version());
    sig = Mix(sig, r->mesh->version());
    sig = Mix(sig, static_cast<uint64_t>(r->layer()) | (r->material->unlit ? 64u : 0u));
    const Color& e = r->material->emissionColor;
    sig = Mix(sig, Bits(c.r) ^ (Bits(c.g) << 16) ^ (Bits(c.b) << 32) ^ (Bits(c.a) << 48));
    sig = Mix(sig, Bits(e.r) ^ (Bits(e.g) << 21) ^ (Bits(e.b) << 42));
  }
  sig = Mix(sig, mine.size());
  if (sig == signature_) return;
  signature_ = sig;

  using Key = std::tuple<bool, int, int, int, bool>;  // large, cell x, cell z, layer, unlit
  std::map<Key, StaticBatch> groups;
  for (MeshRenderer* r : mine) {
    Bounds wb = r->worldBounds();
    Vector3 c = wb.center();
    Vector3 size = wb.max - wb.min;
    bool large = size.x > kCellMetres || size.z > kCellMetres;
    Key key{large, large ? 0 : static_cast<int>(std::floor(c.x / kCellMetres)),
            large ? 0 : static_cast<int>(std::floor(c.z / kCellMetres)), r->layer(), r->material->unlit};
    StaticBatch& b = groups[key];
    if (!b.mesh) {
      b.mesh = std::make_shared<Mesh>();
      b.bounds = wb;
      b.layer = r->layer();
      b.unlit = r->material->unlit;
      b.large = large;
    }
    b.bounds.min = Vector3::Min(b.bounds.min, wb.min);
    b.bounds.max = Vector3::Max(b.bounds.max, wb.max);
    AppendTransformed(*b.mesh, *r->mesh, r->transform().localToWorldMatrix(), r->material->color,
                      r->material->emissionColor);
  }
  batches_.clear();
  for (auto& [key, b] : groups) {
    b.mesh->MarkChanged();
    batches_.push_back(std::move(b));
  }
}

}  // namespace kestrel
