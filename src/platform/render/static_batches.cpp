#include "platform/render/static_batches.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/core/transform.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel {

namespace {
constexpr float kCellMetres = 60.0f;
// Three by three parts a cell.
constexpr float kPartMetres = kCellMetres / 3;
// Members within a part go in order of these squares, so a lamp's reach (a few metres) falls
// on pieces that lie next to each other in the index buffer and draw as one.
constexpr float kPieceMetres = kPartMetres / 4;
// A way of facing gets its own run from this many triangles on, for the most common ways of
// facing in a part; the rest go with the mixed run (each run is one more stretch to draw).
constexpr int kMinFacing = 2;
constexpr size_t kMaxFacings = 32;
// Normals within a run differ by at most about 1/65536 (the key's steps), so at a kilometre
// the farthest corner is off by a few centimetres: a run counts as facing away only with the
// eye this far behind its nearest face.
constexpr float kFacingMargin = 0.1f;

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
  return PlainMaterial(r) && r.mesh->vertices.size() <= kMaxVertices;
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

bool StaticBatches::Holds(const MeshRenderer& r) const {
  const auto it = members_.find(&r);
  return it != members_.end() && !it->second.movedOut && it->second.ref.get() == &r;
}

void StaticBatches::Join(const MeshRenderer& r, Member& m) {
  const Bounds wb = r.worldBounds();
  const Vector3 c = wb.center(), size = wb.max - wb.min;
  const bool large = size.x > kCellMetres || size.z > kCellMetres;
  m.cell = {large, large ? 0 : static_cast<int>(std::floor(c.x / kCellMetres)),
            large ? 0 : static_cast<int>(std::floor(c.z / kCellMetres)), r.layer(), r.material->unlit};
  Cell& cell = cells_[m.cell];
  cell.members.push_back(&r);
  cell.dirty = true;
}

void StaticBatches::Leave(const MeshRenderer& r, const Member& m) {
  const auto it = cells_.find(m.cell);
  if (it == cells_.end()) return;
  std::erase(it->second.members, &r);
  it->second.dirty = true;
}

namespace {

// One member's triangles [first, end) as pieces: one for a small member; a large one (a
// street's kerbs and markings) is cut, in its own triangle order, wherever a piece would grow
// past a square's size, so each piece's bounds are tight.
void AddPieces(const Mesh& mesh, uint32_t first, uint32_t end, const Bounds& bounds, std::vector<StaticBatch::Part>& out) {
  if (end <= first) return;
  const Vector3 size = bounds.max - bounds.min;
  if (size.x <= kPieceMetres && size.z <= kPieceMetres) {
    out.push_back({first, end - first, bounds});
    return;
  }
  StaticBatch::Part piece{first, 0, {}};
  for (uint32_t i = first; i + 3 <= end; i += 3) {
    const Vector3 a = mesh.vertices[mesh.triangles[i]], b = mesh.vertices[mesh.triangles[i + 1]],
                  c = mesh.vertices[mesh.triangles[i + 2]];
    const Bounds tri{Vector3::Min(a, Vector3::Min(b, c)), Vector3::Max(a, Vector3::Max(b, c))};
    if (piece.count > 0) {
      const Vector3 lo = Vector3::Min(piece.bounds.min, tri.min), hi = Vector3::Max(piece.bounds.max, tri.max);
      if (hi.x - lo.x <= kPieceMetres && hi.z - lo.z <= kPieceMetres) {
        piece.bounds = {lo, hi};
        piece.count += 3;
        continue;
      }
      out.push_back(piece);
    }
    piece = {i, 3, tri};
  }
  if (piece.count > 0) out.push_back(piece);
}

}  // namespace

void StaticBatches::Bake(Cell& cell) {
  cell.dirty = false;
  ++bakedLastUpdate_;
  StaticBatch& b = cell.batch;
  if (!b.mesh) b.mesh = std::make_shared<Mesh>();
  b.mesh->Clear();
  b.parts.clear();
  b.facings.clear();
  b.pieces.clear();
  placed_.clear();
  for (const MeshRenderer* r : cell.members) {
    const Bounds wb = r->worldBounds();
    const Vector3 c = wb.center();
    const int px = static_cast<int>(std::floor(c.x / kPartMetres)), pz = static_cast<int>(std::floor(c.z / kPartMetres));
    const int sx = static_cast<int>(std::floor(c.x / kPieceMetres)), sz = static_cast<int>(std::floor(c.z / kPieceMetres));
    placed_.push_back({r, wb, ((px % 3) + 3) % 3 + 3 * (((pz % 3) + 3) % 3), ((sx % 4) + 4) % 4 + 4 * (((sz % 4) + 4) % 4)});
  }
  std::stable_sort(placed_.begin(), placed_.end(),
                   [](const Placed& x, const Placed& y) { return std::tie(x.part, x.square) < std::tie(y.part, y.square); });
  size_t partBegin = 0;
  for (size_t i = 0; i < placed_.size(); ++i) {
    Placed& p = placed_[i];
    if (i == 0) {
      b.bounds = p.bounds;
      b.layer = p.r->layer();
      b.unlit = p.r->material->unlit;
      const Vector3 size = p.bounds.max - p.bounds.min;
      b.large = size.x > kCellMetres || size.z > kCellMetres;
    }
    if (i == 0 || p.part != placed_[i - 1].part) {
      if (i > 0) SortPart(b, partBegin, i);
      partBegin = i;
      const uint32_t first = static_cast<uint32_t>(b.mesh->triangles.size());
      b.parts.push_back({first, 0, p.bounds});
    }
    StaticBatch::Part& part = b.parts.back();
    part.bounds.min = Vector3::Min(part.bounds.min, p.bounds.min);
    part.bounds.max = Vector3::Max(part.bounds.max, p.bounds.max);
    b.bounds.min = Vector3::Min(b.bounds.min, p.bounds.min);
    b.bounds.max = Vector3::Max(b.bounds.max, p.bounds.max);
    p.first = static_cast<uint32_t>(b.mesh->triangles.size());
    AppendTransformed(*b.mesh, *p.r->mesh, p.r->transform().localToWorldMatrix(), p.r->material->color,
                      p.r->material->emissionColor);
    p.end = static_cast<uint32_t>(b.mesh->triangles.size());
    part.count = p.end - part.first;
  }
  if (!placed_.empty()) SortPart(b, partBegin, placed_.size());
  b.mesh->MarkChanged();
}

bool StaticBatch::Facing::FacesAway(Vector3 eye) const {
  return normal != Vector3::zero() && Vector3::Dot(eye, normal) < nearest - kFacingMargin;
}

void StaticBatches::SortPart(StaticBatch& b, size_t memberBegin, size_t memberEnd) {
  Mesh& m = *b.mesh;
  const uint32_t first = placed_[memberBegin].first;
  // Each triangle's way of facing: its normal, to about 1/65536 a component.
  struct Group {
    Vector3 normal;
    int count = 0;
  };
  std::vector<Group> groups;
  std::unordered_map<uint64_t, int> byKey;
  tris_.clear();
  for (size_t k = memberBegin; k < memberEnd; ++k)
    for (uint32_t i = placed_[k].first; i + 3 <= placed_[k].end; i += 3) {
      const uint32_t ia = m.triangles[i], ib = m.triangles[i + 1], ic = m.triangles[i + 2];
      const Vector3 a = m.vertices[ia];
      const Vector3 n = Vector3::Cross(m.vertices[ib] - a, m.vertices[ic] - a);
      const float len = n.magnitude();
      int g = -1;
      if (len > 1e-8f) {
        const Vector3 u = n / len;
        auto q = [](float f) { return static_cast<uint64_t>(static_cast<int64_t>(std::lround(f * 65536.0f)) & 0x1fffff); };
        const uint64_t key = q(u.x) | q(u.y) << 21 | q(u.z) << 42;
        auto [it, fresh] = byKey.try_emplace(key, static_cast<int>(groups.size()));
        if (fresh) groups.push_back({u, 0});
        g = it->second;
        ++groups[static_cast<size_t>(g)].count;
      }
      tris_.push_back({ia, ib, ic, static_cast<int>(k), g});
    }
  // Small groups join the mixed run, which goes last; the others keep their first-seen order
  // and each keeps its triangles in the order they came (draw order among equal faces).
  std::vector<size_t> common(groups.size());
  for (size_t g = 0; g < groups.size(); ++g) common[g] = g;
  std::stable_sort(common.begin(), common.end(), [&](size_t x, size_t y) { return groups[x].count > groups[y].count; });
  std::vector<bool> own(groups.size(), false);
  for (size_t i = 0; i < common.size() && i < kMaxFacings && groups[common[i]].count >= kMinFacing; ++i) own[common[i]] = true;
  std::vector<int> rank(groups.size());
  int runs = 0;
  for (size_t g = 0; g < groups.size(); ++g) rank[g] = own[g] ? runs++ : -1;
  auto rankOf = [&](const Tri& t) { return t.group < 0 || rank[static_cast<size_t>(t.group)] < 0 ? runs : rank[static_cast<size_t>(t.group)]; };
  std::stable_sort(tris_.begin(), tris_.end(), [&](const Tri& x, const Tri& y) { return rankOf(x) < rankOf(y); });
  for (size_t t = 0; t < tris_.size(); ++t) {
    m.triangles[first + 3 * t] = tris_[t].a;
    m.triangles[first + 3 * t + 1] = tris_[t].b;
    m.triangles[first + 3 * t + 2] = tris_[t].c;
  }
  // The facing runs, and within them each member's stretch as pieces.
  for (size_t t = 0; t < tris_.size();) {
    const int r = rankOf(tris_[t]);
    size_t e = t;
    while (e < tris_.size() && rankOf(tris_[e]) == r) ++e;
    StaticBatch::Facing f{first + static_cast<uint32_t>(3 * t), static_cast<uint32_t>(3 * (e - t)), Vector3::zero(), 0};
    if (r < runs) {
      f.normal = groups[static_cast<size_t>(tris_[t].group)].normal;
      f.nearest = Mathf::Infinity;
      for (size_t i = t; i < e; ++i)
        for (uint32_t v : {tris_[i].a, tris_[i].b, tris_[i].c}) f.nearest = std::min(f.nearest, Vector3::Dot(m.vertices[v], f.normal));
    }
    b.facings.push_back(f);
    for (size_t s = t; s < e;) {
      size_t s2 = s;
      Bounds bounds{m.vertices[tris_[s].a], m.vertices[tris_[s].a]};
      for (; s2 < e && tris_[s2].member == tris_[s].member; ++s2)
        for (uint32_t v : {tris_[s2].a, tris_[s2].b, tris_[s2].c})
          bounds = {Vector3::Min(bounds.min, m.vertices[v]), Vector3::Max(bounds.max, m.vertices[v])};
      AddPieces(m, first + static_cast<uint32_t>(3 * s), first + static_cast<uint32_t>(3 * s2), bounds, b.pieces);
      s = s2;
    }
    t = e;
  }
}

void StaticBatches::Update(const World& world, const std::vector<MeshRenderer*>& renderers) {
  ++update_;
  bakedLastUpdate_ = 0;
  size_t seen = 0;
  for (MeshRenderer* r : renderers) {
    if (&r->world() != &world || !Batchable(*r)) continue;
    auto [it, fresh] = members_.try_emplace(r);
    Member& m = it->second;
    if (!fresh && m.ref.get() != r) {  // the entry of a destroyed renderer at the same address
      if (!m.movedOut) Leave(*r, m);
      else --movedOut_;
      m = Member{};
      fresh = true;
    }
    m.seen = update_;
    ++seen;
    const Color& c = r->material->color;
    const Color& e = r->material->emissionColor;
    uint64_t look = Mix(0xcbf29ce484222325ull, reinterpret_cast<uintptr_t>(r->mesh.get()));
    look = Mix(look, r->mesh->version());
    look = Mix(look, static_cast<uint64_t>(r->layer()) | (r->material->unlit ? 64u : 0u));
    look = Mix(look, Bits(c.r) ^ (Bits(c.g) << 16) ^ (Bits(c.b) << 32) ^ (Bits(c.a) << 48));
    look = Mix(look, Bits(e.r) ^ (Bits(e.g) << 21) ^ (Bits(e.b) << 42));
    const uint64_t pose = r->transform().version();
    if (fresh) {
      m.ref = r;
      m.pose = pose;
      m.look = look;
      Join(*r, m);
      continue;
    }
    if (m.movedOut || (pose == m.pose && look == m.look)) continue;
    Leave(*r, m);
    const bool moved = pose != m.pose;
    m.pose = pose;
    m.look = look;
    // Placed once more (a level laid out after its first frame): baked again where it is now.
    // Moving again: it is moving for good.
    if (moved && ++m.moves >= 2) {
      m.movedOut = true;
      ++movedOut_;
      continue;
    }
    Join(*r, m);
  }
  if (seen != members_.size()) {
    // Renderers gone (destroyed, disabled, no longer plain) leave their cells.
    for (auto it = members_.begin(); it != members_.end();) {
      if (it->second.seen == update_) {
        ++it;
        continue;
      }
      if (!it->second.movedOut) Leave(*it->first, it->second);
      else --movedOut_;
      it = members_.erase(it);
    }
  }
  bool changed = false;
  for (auto it = cells_.begin(); it != cells_.end();) {
    Cell& cell = it->second;
    if (cell.dirty) {
      changed = true;
      if (cell.members.empty()) {
        it = cells_.erase(it);
        continue;
      }
      Bake(cell);
    }
    ++it;
  }
  if (!changed) return;
  batches_.clear();
  for (const auto& [key, cell] : cells_) batches_.push_back(cell.batch);
}

}  // namespace kestrel
