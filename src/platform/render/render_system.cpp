#include "platform/render/render_system.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <span>
#include <tuple>
#include <array>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/core/active_list.h"
#include "platform/render/adaptive_resolution.h"
#include "platform/render/camera.h"
#include "platform/render/gl_context.h"
#include "platform/render/gl_draw.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/occluder.h"
#include "platform/render/occlusion_buffer.h"
#include "platform/render/particle_system.h"
#include "platform/render/point_light.h"
#include "platform/render/render_settings.h"
#include "platform/render/static_batches.h"

namespace kestrel {

namespace {
constexpr int kMaxPointLights = 8;
// Batch members this big (indices) are tested against the occluders one by one: smaller ones
// cost more to test than to draw.
constexpr uint32_t kOcclusionTestIndices = 3 * 48;

struct Plane {
  float a, b, c, d;
};

// Frustum planes from a view-projection matrix (each row combination), inside when >= 0.
std::array<Plane, 6> FrustumPlanes(const Matrix4x4& vp) {
  auto row = [&](int r) { return std::array<float, 4>{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)}; };
  auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  std::array<Plane, 6> p;
  auto set = [&](int i, float s, const std::array<float, 4>& r) {
    p[static_cast<size_t>(i)] = {r3[0] + s * r[0], r3[1] + s * r[1], r3[2] + s * r[2], r3[3] + s * r[3]};
  };
  set(0, 1, r0), set(1, -1, r0), set(2, 1, r1), set(3, -1, r1), set(4, 1, r2), set(5, -1, r2);
  return p;
}

// True when all of the box is inside the planes.
bool BoxInside(const std::array<Plane, 6>& planes, const Bounds& b) {
  for (const Plane& p : planes) {
    // The box corner nearest along the plane normal.
    float x = p.a >= 0 ? b.min.x : b.max.x, y = p.b >= 0 ? b.min.y : b.max.y, z = p.c >= 0 ? b.min.z : b.max.z;
    if (p.a * x + p.b * y + p.c * z + p.d < 0) return false;
  }
  return true;
}

bool BoxVisible(const std::array<Plane, 6>& planes, const Bounds& b) {
  for (const Plane& p : planes) {
    // The box corner farthest along the plane normal.
    float x = p.a >= 0 ? b.max.x : b.min.x, y = p.b >= 0 ? b.max.y : b.min.y, z = p.c >= 0 ? b.max.z : b.min.z;
    if (p.a * x + p.b * y + p.c * z + p.d < 0) return false;
  }
  return true;
}

float DistanceToBox(Vector3 p, const Bounds& b) {
  Vector3 q = Vector3::Max(b.min, Vector3::Min(p, b.max));
  return Vector3::Distance(p, q);
}

void NormalMatrix(const Matrix4x4& m, float out[9]) {
  Matrix4x4 inv = m.inverse();
  // Inverse transpose of the upper 3x3, column-major.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv.at(c, r);
}

}  // namespace

namespace {

// The screen rectangle (pixels of the view) that box `b` covers, clipped to the view; false
// when none. Corners behind the camera are replaced by where the box's edges cross the near
// side, so a box around the camera still gives a tight rectangle.
template <class View>
bool ScreenRect(const View& view, const Bounds& b, int& x, int& y, int& w, int& h) {
  if (b.max.x < b.min.x || b.max.y < b.min.y || b.max.z < b.min.z) return false;
  constexpr float kNear = 1e-3f;
  const float* m = view.vp.m;
  struct Clip {
    float x, y, w;
  } c[8];
  for (int i = 0; i < 8; ++i) {
    const Vector3 p{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
    c[i] = {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]};
  }
  float x0 = 1, y0 = 1, x1 = -1, y1 = -1;
  bool any = false;
  auto add = [&](const Clip& q) {
    x0 = std::min(x0, q.x / q.w), x1 = std::max(x1, q.x / q.w), y0 = std::min(y0, q.y / q.w), y1 = std::max(y1, q.y / q.w);
    any = true;
  };
  for (int i = 0; i < 8; ++i) {
    if (c[i].w > kNear) add(c[i]);
    for (int bit = 1; bit < 8; bit <<= 1) {  // the three edges from corner i to a higher corner
      const int j = i | bit;
      if (j == i || (c[i].w > kNear) == (c[j].w > kNear)) continue;
      const float t = (kNear - c[i].w) / (c[j].w - c[i].w);
      add({c[i].x + (c[j].x - c[i].x) * t, c[i].y + (c[j].y - c[i].y) * t, kNear});
    }
  }
  if (!any) return false;
  x0 = std::max(x0, -1.0f), y0 = std::max(y0, -1.0f), x1 = std::min(x1, 1.0f), y1 = std::min(y1, 1.0f);
  if (x1 <= x0 || y1 <= y0) return false;
  const float vw = static_cast<float>(view.width), vh = static_cast<float>(view.height);
  x = static_cast<int>(std::floor((x0 * 0.5f + 0.5f) * vw));
  y = static_cast<int>(std::floor((y0 * 0.5f + 0.5f) * vh));
  w = static_cast<int>(std::ceil((x1 * 0.5f + 0.5f) * vw)) - x;
  h = static_cast<int>(std::ceil((y1 * 0.5f + 0.5f) * vh)) - y;
  return w > 0 && h > 0;
}

}  // namespace

struct RenderSystem::Impl {
  struct Overlay {
    int id;
    bool owned;
    Ref<Object> owner;
    // Shared, so a frame's snapshot of the overlays copies no closures.
    std::shared_ptr<OverlayFn> draw;
  };
  // The full lit program and its plain variant; `u` is the uniforms of the one in use.
  struct LitProgram {
    Shader shader;
    gldraw::LitUniforms u{};
  };
  LitProgram full, plain;
  LitProgram* current = nullptr;
  gldraw::LitUniforms u{};
  void Use(LitProgram& p) {
    if (current == &p) return;
    current = &p;
    u = p.u;
    glUseProgram(p.shader.program());
  }
  uint64_t builtFor = 0;
  bool broken = false;
  // Off-screen target of a scaled 3D view.
  struct ScaledTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0;
    uint64_t generation = 0;
  } scaled;
  bool BindScaledTarget(int w, int h);
  std::string error;
  std::optional<AdaptiveResolution> adaptive;
  float adaptiveCeiling = 1, adaptiveFloor = 0.5f;
  std::optional<float> frameScale;  // this window frame's size, when it adapts
  float drawnScale = 1;
  StaticBatches statics;
  OcclusionBuffer occlusion;
  std::shared_ptr<Mesh> particleMesh = std::make_shared<Mesh>();
  // Every particle in view this frame with its distance, kept so sorting allocates nothing.
  struct SortedParticle {
    const Particle* p;
    const ParticleSystem* s;
    float d;
  };
  std::vector<SortedParticle> sortedParticles;
  // Moving plain parts merged each frame: lit, unlit.
  std::array<std::unique_ptr<Mesh>, 2> dynamicStore{std::make_unique<Mesh>(), std::make_unique<Mesh>()};
  std::array<Mesh*, 2> dynamicBatch{dynamicStore[0].get(), dynamicStore[1].get()};
  // Each merged part and its root object, for the lamp passes.
  std::array<std::vector<StaticBatch::Part>, 2> dynamicPieces;
  std::array<std::vector<const Transform*>, 2> dynamicRoots;
  Shader lampShader;
  gldraw::LampUniforms lu{};
  Shader particles;
  int pViewProj = -1, pFog = -1, pFogColor = -1;
  std::vector<Overlay> overlays;
  int nextOverlay = 1;
  // Kept from frame to frame so that a frame allocates nothing once the scene has settled.
  std::vector<Overlay> overlayRun;
  std::vector<Camera*> cams;
  std::vector<PointLight*> points;
  Stats stats;
  using Clock = std::chrono::steady_clock;
  Clock::time_point mark;
  // Adds the time since the last lap to `phase`.
  void Lap(Stats::Phase phase) {
    const Clock::time_point now = Clock::now();
    stats.phaseMs[phase] += std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
  }

  bool Ready() {
    if (builtFor == GlContext::generation()) return !broken;
    builtFor = GlContext::generation();
    GlContext::DriverAllocations driverCache;
    for (auto [program, vertex, fragment] : {std::tuple{&full, gldraw::kLitVertex, gldraw::kLitFragment.c_str()},
                                              std::tuple{&plain, gldraw::kPlainVertex, gldraw::kPlainFragment.c_str()}}) {
      if (!program->shader.Build(vertex, fragment)) {
        broken = true;
        error = program->shader.error();
        LogError("renderer: ", error);
        return false;
      }
      program->u.Find(program->shader);
    }
    if (!lampShader.Build(gldraw::kLampVertex, gldraw::kLampFragment)) {
      broken = true;
      error = lampShader.error();
      LogError("renderer: ", error);
      return false;
    }
    lu.Find(lampShader);
    if (!particles.Build(gldraw::kParticleVertex, gldraw::kParticleFragment.c_str())) {
      broken = true;
      error = particles.error();
      LogError("renderer: ", error);
      return false;
    }
    pViewProj = particles.Uniform("uViewProj");
    pFog = particles.Uniform("uFog");
    pFogColor = particles.Uniform("uFogColor");
    return true;
  }

  // One camera's view: set-up, then one pass each for lamps, collecting, opaque, blended and
  // particles.
  void DrawCamera(World& world, Camera& cam, int width, int height, bool batching);
  struct View {
    const Camera* cam = nullptr;
    Matrix4x4 vp;
    std::array<Plane, 6> planes;
    Vector3 camPos;
    bool Shown(int layer) const;
    bool CulledByDistance(int layer, float dist) const;
    int width = 0, height = 0;
  };
  // A stretch of a batch's indices to draw, and what it covers.
  using Run = StaticBatch::Part;
  struct Item {
    Mesh* mesh;
    const MeshRenderer* r;  // null for a static batch
    bool unlit;
    float dist;  // squared, from the camera
    Bounds bounds;
    // The batch's parts in view, in `runs`; none: the whole mesh.
    uint32_t runBegin = 0, runEnd = 0;
    std::span<const Run> pieces = {};  // a batch's members (StaticBatch::pieces)
  };
  std::vector<Run> runs;  // this camera's
  std::span<const Run> RunsOf(const Item& it) const {
    return {runs.data() + it.runBegin, static_cast<size_t>(it.runEnd - it.runBegin)};
  }
  struct DrawQueue {
    std::vector<Item> opaque, transparent;
  };
  DrawQueue queue;
  // Viewport, clear, the frame's uniforms and the opaque state.
  View BeginCamera(World& world, Camera& cam, int width, int height);
  void PickLamps(World& world, const View& view);
  // The occluders this camera sees and draws, into the occlusion buffer.
  void FillOcclusion(World& world, const View& view);
  // What this camera sees, culled; small moving parts go into the dynamic batch.
  void CollectRenderers(World& world, const View& view, bool batching, DrawQueue& q);
  void DrawOpaque(DrawQueue& q);
  // Each lamp added onto the plain opaque draws it reaches, inside its screen rectangle.
  void DrawLampPasses(const View& view);
  void DrawTransparent(DrawQueue& q);
  void DrawParticles(World& world, Camera& cam, const View& view);
  // `bounds` (world space) picks the point lights that can reach the draw. Plain opaque draws
  // leave their lamps to the lamp passes; the others (textures, two sides, blending) take
  // them in the full shader.
  // `parts`: stretches of the mesh to draw (none: all of it). `pieces`: the mesh's merged
  // members in index order, if it has them; its lamp passes then draw only those in reach.
  void Draw(Mesh& mesh, const Matrix4x4& model, const Material* mat, bool identityModel, const Bounds& bounds,
            bool blended = false, std::span<const Run> parts = {}, std::span<const Run> pieces = {},
            const MeshRenderer* renderer = nullptr, std::span<const Transform* const> pieceRoots = {});
  // The pieces of `parts` (of all `count` indices when none) that some lamp reaches, into
  // lampRuns, neighbours of the same root merged. `roots`: each piece's root object (merged
  // moving parts), or none.
  void AddLampPieces(uint32_t count, std::span<const Run> parts, std::span<const Run> pieces,
                     std::span<const Transform* const> roots);
  // Issues the draw of `count` indices (all of them) or of each part.
  void DrawIndices(uint32_t count, std::span<const Run> parts);
  std::vector<GLsizei> multiCounts;  // scratch for multi-draws
  std::vector<const void*> multiOffsets;
  struct Lamp {
    Vector3 pos;
    float range;
    Color color;
    const Transform* unlitRoot;  // the model it leaves unlit (PointLight::lightsOwnModel off)
  };
  std::vector<Lamp> lamps;  // this camera's nearest point lights
  // Plain opaque draws of this camera that some lamp reaches, for the lamp passes.
  struct LampTarget {
    Mesh* mesh;
    Matrix4x4 model;
    Color color;
    Bounds bounds;
    bool identityModel;
    uint32_t runBegin, runEnd;  // its parts drawn, in lampRuns; none: all of it
    const Transform* root;      // the drawn renderer's root object; null for merged draws
  };
  std::vector<LampTarget> lampTargets;
  // A stretch a lamp pass draws, and the root object it belongs to (null: any, or scenery).
  struct LampRun {
    Run run;
    const Transform* root;
  };
  std::vector<LampRun> lampRuns;
  // True when lamp `l` may light what belongs to `root`.
  static bool Lights(const Lamp& l, const Transform* root) { return !root || l.unlitRoot != root; }
};

void RenderSystem::Impl::DrawIndices(uint32_t count, std::span<const Run> parts) {
  if (parts.empty()) {
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(count / 3);
    return;
  }
  // Several stretches in one call where GL has it (desktop GL): the driver then checks its
  // state once for all of them.
  if (parts.size() > 1 && !GlContext::isGles()) {
    multiCounts.clear();
    multiOffsets.clear();
    for (const Run& r : parts) {
      multiCounts.push_back(static_cast<GLsizei>(r.count));
      multiOffsets.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(r.first) * sizeof(uint32_t)));
      stats.triangles += static_cast<int>(r.count / 3);
    }
    glMultiDrawElements(GL_TRIANGLES, multiCounts.data(), GL_UNSIGNED_INT, multiOffsets.data(),
                        static_cast<GLsizei>(parts.size()));
    ++stats.drawCalls;
    return;
  }
  for (const Run& r : parts) {
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(r.first) * sizeof(uint32_t)));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(r.count / 3);
  }
}

void RenderSystem::Impl::AddLampPieces(uint32_t count, std::span<const Run> parts, std::span<const Run> pieces,
                                       std::span<const Transform* const> roots) {
  const Run whole{0, count, {}};
  const size_t begin = lampRuns.size();
  for (const Run& part : parts.empty() ? std::span<const Run>(&whole, 1) : parts) {
    auto it = std::lower_bound(pieces.begin(), pieces.end(), part.first,
                               [](const Run& p, uint32_t first) { return p.first < first; });
    for (; it != pieces.end() && it->first < part.first + part.count; ++it) {
      const Transform* root = roots.empty() ? nullptr : roots[static_cast<size_t>(it - pieces.begin())];
      if (std::none_of(lamps.begin(), lamps.end(),
                       [&](const Lamp& l) { return Lights(l, root) && DistanceToBox(l.pos, it->bounds) < l.range; }))
        continue;
      LampRun* last = lampRuns.size() > begin ? &lampRuns.back() : nullptr;
      if (last && last->root == root && last->run.first + last->run.count == it->first) {
        last->run.count += it->count;
        last->run.bounds = {Vector3::Min(last->run.bounds.min, it->bounds.min), Vector3::Max(last->run.bounds.max, it->bounds.max)};
      } else {
        lampRuns.push_back({*it, root});
      }
    }
  }
}

void RenderSystem::Impl::Draw(Mesh& mesh, const Matrix4x4& model, const Material* mat, bool identityModel,
                              const Bounds& bounds, bool blended, std::span<const Run> parts,
                              std::span<const Run> pieces, const MeshRenderer* renderer,
                              std::span<const Transform* const> pieceRoots) {
  uint32_t count = gldraw::Bind(mesh);
  if (count == 0) return;
  const bool tex = mat && mat->mainTexture;
  const bool twoSided = mat && mat->doubleSided;
  const bool lampsInShader = tex || twoSided || blended;
  // Only lamps that reach this draw: in the full shader each costs a loop step on every pixel
  // it covers.
  float pp[4 * kMaxPointLights] = {}, pc[4 * kMaxPointLights] = {};
  int n = 0;
  const Transform* root = renderer ? renderer->transform().root() : nullptr;
  if (!(mat && mat->unlit))
    for (const Lamp& l : lamps) {
      if (DistanceToBox(l.pos, bounds) >= l.range || !Lights(l, root)) continue;
      if (!lampsInShader) {
        const auto begin = static_cast<uint32_t>(lampRuns.size());
        if (pieces.empty()) {
          for (const Run& p : parts) lampRuns.push_back({p, root});
        } else {
          AddLampPieces(count, parts, pieces, pieceRoots);
          if (lampRuns.size() == begin) break;  // no piece in any lamp's reach
        }
        lampTargets.push_back({&mesh, model, mat ? mat->color : Color::white(), bounds, identityModel, begin,
                               static_cast<uint32_t>(lampRuns.size()), root});
        break;
      }
      pp[n * 4] = l.pos.x, pp[n * 4 + 1] = l.pos.y, pp[n * 4 + 2] = l.pos.z, pp[n * 4 + 3] = l.range;
      pc[n * 4] = l.color.r, pc[n * 4 + 1] = l.color.g, pc[n * 4 + 2] = l.color.b;
      ++n;
    }
  Use(tex || twoSided || n > 0 ? full : plain);
  glUniform1i(u.pointCount, n);
  if (n > 0) {
    glUniform4fv(u.pointPos, n, pp);
    glUniform4fv(u.pointColor, n, pc);
  }
  glUniformMatrix4fv(u.model, 1, GL_FALSE, model.m);
  float nm[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (!identityModel) NormalMatrix(model, nm);
  glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, nm);
  Color c = mat ? mat->color : Color::white();
  glUniform4f(u.color, c.r, c.g, c.b, c.a);
  Color e = mat ? mat->emissionColor : Color::black();
  glUniform3f(u.emission, e.r, e.g, e.b);
  glUniform1f(u.unlit, mat && mat->unlit ? 1.0f : 0.0f);
  if (tex) {
    glActiveTexture(GL_TEXTURE0);
    mat->mainTexture->Bind();
  }
  glUniform1f(u.useTex, tex ? 1.0f : 0.0f);
  glUniform1f(u.twoSided, twoSided ? 1.0f : 0.0f);
  if (twoSided) glDisable(GL_CULL_FACE);
  DrawIndices(count, parts);
  if (twoSided) glEnable(GL_CULL_FACE);
}

// ------------------------------------------------------------------ one camera's passes

void RenderSystem::Impl::DrawCamera(World& world, Camera& cam, int width, int height, bool batching) {
  mark = Clock::now();
  const View view = BeginCamera(world, cam, width, height);
  FillOcclusion(world, view);
  Lap(Stats::kOcclusion);
  PickLamps(world, view);
  CollectRenderers(world, view, batching, queue);
  Lap(Stats::kCollect);
  DrawOpaque(queue);
  Lap(Stats::kOpaque);
  DrawLampPasses(view);
  Lap(Stats::kLamps);
  DrawTransparent(queue);
  Lap(Stats::kTransparent);
  DrawParticles(world, cam, view);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  Lap(Stats::kParticles);
}

bool RenderSystem::Impl::View::Shown(int layer) const { return (cam->cullingMask >> (layer & 31)) & 1u; }

bool RenderSystem::Impl::View::CulledByDistance(int layer, float dist) const {
  float d = cam->layerCullDistances[static_cast<size_t>(layer & 31)];
  return d > 0 && dist > d;
}

RenderSystem::Impl::View RenderSystem::Impl::BeginCamera(World& world, Camera& cam, int width, int height) {
  glViewport(0, 0, width, height);
  if (cam.clearFlags == CameraClearFlags::SolidColor) {
    Color bg = cam.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cam.clearFlags == CameraClearFlags::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  View view;
  view.cam = &cam;
  view.width = width;
  view.height = height;
  view.vp = cam.projectionMatrix() * cam.worldToCameraMatrix();
  view.planes = FrustumPlanes(view.vp);
  view.camPos = cam.transform().position();

  Light* sun = nullptr;
  for (Light* l : ActiveList<Light>::items())
    if (&l->world() == &world) {
      sun = l;
      break;
    }
  Vector3 sunDir = sun ? sun->transform().forward() : Vector3::down();
  Color sunColor = sun ? sun->color * sun->intensity : Color::black();
  Color amb = RenderSettings::ambientLight;
  Color fc = RenderSettings::fogColor;
  // The frame's uniforms, on both lit programs (a program keeps its uniforms).
  current = nullptr;
  for (LitProgram* p : {&plain, &full}) {
    Use(*p);
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, view.vp.m);
    glUniform1i(u.tex, 0);
    glUniform3f(u.sunDir, sunDir.x, sunDir.y, sunDir.z);
    glUniform3f(u.sunColor, sunColor.r, sunColor.g, sunColor.b);
    glUniform3f(u.ambient, amb.r, amb.g, amb.b);
    glUniform3f(u.fog, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, RenderSettings::fog ? 1.0f : 0.0f);
    glUniform3f(u.fogColor, fc.r, fc.g, fc.b);
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Our meshes wind front faces so Cross(b - a, c - a) points outward; in a left-handed
  // view space with no flip that shows up clockwise on screen.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  return view;
}

void RenderSystem::Impl::PickLamps(World& world, const View& view) {
  // The nearest point lights to the camera.
  points.clear();
  for (PointLight* p : ActiveList<PointLight>::items())
    if (&p->world() == &world && p->intensity > 0 && p->range > 0) {
      // A lamp whose reach lies outside the view lights nothing that shows.
      const Vector3 c = p->transform().position(), r{p->range, p->range, p->range};
      if (BoxVisible(view.planes, Bounds{c - r, c + r})) points.push_back(p);
    }
  if (points.size() > kMaxPointLights) {
    const Vector3 camPos = view.camPos;
    std::partial_sort(points.begin(), points.begin() + kMaxPointLights, points.end(), [&](PointLight* a, PointLight* b) {
      return (a->transform().position() - camPos).sqrMagnitude() < (b->transform().position() - camPos).sqrMagnitude();
    });
    points.resize(kMaxPointLights);
  }
  lamps.clear();
  for (PointLight* p : points)
    lamps.push_back({p->transform().position(), p->range, p->color * p->intensity,
                     p->lightsOwnModel ? nullptr : p->transform().root()});
}

void RenderSystem::Impl::FillOcclusion(World& world, const View& view) {
  occlusion.Begin(view.vp, view.camPos, view.cam->nearClipPlane);
  for (Occluder* o : ActiveList<Occluder>::items()) {
    if (&o->world() != &world) continue;
    const int layer = o->gameObject().layer();
    if (!view.Shown(layer)) continue;
    const Matrix4x4 m = o->transform().localToWorldMatrix();
    // World bounds of the box: what draws it is at least as near, so it is drawn when these
    // are in view and within the layer's cull distance.
    const Vector3 c = m.MultiplyPoint3x4(o->center), h = o->size * 0.5f;
    Vector3 ext;
    for (int i = 0; i < 3; ++i)
      ext[i] = std::fabs(m.at(i, 0)) * h.x + std::fabs(m.at(i, 1)) * h.y + std::fabs(m.at(i, 2)) * h.z;
    const Bounds wb{c - ext, c + ext};
    if (view.CulledByDistance(layer, DistanceToBox(view.camPos, wb)) || !BoxVisible(view.planes, wb)) continue;
    occlusion.AddBox(m, o->center, o->size);
  }
  occlusion.Seal();
}

void RenderSystem::Impl::CollectRenderers(World& world, const View& view, bool batching, DrawQueue& q) {
  q.opaque.clear();
  q.transparent.clear();
  runs.clear();
  for (const StaticBatch& b : statics.batches()) {
    if (!batching) break;
    if (!view.Shown(b.layer) || view.CulledByDistance(b.layer, DistanceToBox(view.camPos, b.bounds))) continue;
    if (!BoxVisible(view.planes, b.bounds)) continue;
    if (occlusion.Hidden(b.bounds)) {
      ++stats.occluded;
      continue;
    }
    // The parts in view, and of those the runs not wholly facing away, neighbours merged.
    const auto begin = static_cast<uint32_t>(runs.size());
    bool anyPart = false;
    auto add = [&](uint32_t first, uint32_t count, const Bounds& bounds) {
      if (runs.size() > begin && runs.back().first + runs.back().count == first) {
        Run& last = runs.back();
        last.count += count;
        last.bounds = {Vector3::Min(last.bounds.min, bounds.min), Vector3::Max(last.bounds.max, bounds.max)};
      } else {
        runs.push_back({first, count, bounds});
      }
    };
    for (const StaticBatch::Part& p : b.parts) {
      if (b.parts.size() > 1 && (!BoxVisible(view.planes, p.bounds) || occlusion.Hidden(p.bounds))) continue;
      anyPart = true;
      auto f = std::lower_bound(b.facings.begin(), b.facings.end(), p.first,
                                [](const StaticBatch::Facing& x, uint32_t first) { return x.first < first; });
      if (f == b.facings.end() || f->first != p.first) {  // no facings: the part whole
        add(p.first, p.count, p.bounds);
        continue;
      }
      // A part across the edge of the view, or one the occluders may partly hide, is drawn
      // member by member: only the pieces in view, and of the big ones those not hidden.
      const bool inside = BoxInside(view.planes, p.bounds);
      for (; f != b.facings.end() && f->first < p.first + p.count; ++f) {
        if (f->FacesAway(view.camPos)) {
          stats.facingAway += static_cast<int>(f->count / 3);
          continue;
        }
        if (inside && occlusion.empty()) {
          add(f->first, f->count, p.bounds);
          continue;
        }
        auto piece = std::lower_bound(b.pieces.begin(), b.pieces.end(), f->first,
                                      [](const StaticBatch::Part& x, uint32_t first) { return x.first < first; });
        for (; piece != b.pieces.end() && piece->first < f->first + f->count; ++piece) {
          if ((!inside && !BoxVisible(view.planes, piece->bounds)) ||
              (piece->count >= kOcclusionTestIndices && occlusion.Hidden(piece->bounds))) {
            stats.piecesLeftOut += static_cast<int>(piece->count / 3);
            continue;
          }
          add(piece->first, piece->count, piece->bounds);
        }
      }
    }
    if (!anyPart) {
      ++stats.occluded;
      continue;
    }
    if (runs.size() == begin) continue;  // all of what is in view faces away
    // All of it in view: the whole mesh in one draw.
    if (runs.size() == begin + 1 && runs.back().first == 0 && runs.back().count == b.mesh->triangles.size()) runs.pop_back();
    Item it{b.mesh.get(), nullptr, b.unlit, b.large ? Mathf::Infinity : (b.bounds.center() - view.camPos).sqrMagnitude(), b.bounds};
    it.runBegin = begin;
    it.runEnd = static_cast<uint32_t>(runs.size());
    it.pieces = b.pieces;
    q.opaque.push_back(it);
  }
  for (Mesh* m : dynamicBatch) m->Clear();
  for (auto& p : dynamicPieces) p.clear();
  for (auto& r : dynamicRoots) r.clear();
  for (MeshRenderer* r : ActiveList<MeshRenderer>::items()) {
    if (&r->world() != &world || !r->mesh || (batching && statics.Holds(*r))) continue;
    int layer = r->layer();
    if (!view.Shown(layer)) continue;
    Bounds wb = r->worldBounds();
    if (view.CulledByDistance(layer, DistanceToBox(view.camPos, wb)) || !BoxVisible(view.planes, wb)) continue;
    if (occlusion.Hidden(wb)) {
      ++stats.occluded;
      continue;
    }
    float dist = (wb.center() - view.camPos).sqrMagnitude();
    if (r->material && r->material->transparent) {
      q.transparent.push_back({r->mesh.get(), r, false, dist, wb});
    } else if (batching && DynamicBatchable(*r)) {
      const int i = r->material->unlit ? 1 : 0;
      Mesh& batch = *dynamicBatch[static_cast<size_t>(i)];
      const auto first = static_cast<uint32_t>(batch.triangles.size());
      AppendTransformed(batch, *r->mesh, r->transform().localToWorldMatrix(), r->material->color, r->material->emissionColor);
      // This copy is this camera's alone, already in world space: its faces turned away from
      // the camera need not go to GL, which would transform them only to cull them.
      std::vector<uint32_t>& tris = batch.triangles;
      size_t kept = first;
      for (size_t t = first; t + 3 <= tris.size(); t += 3) {
        const Vector3 a = batch.vertices[tris[t]];
        if (Vector3::Dot(view.camPos - a, Vector3::Cross(batch.vertices[tris[t + 1]] - a, batch.vertices[tris[t + 2]] - a)) < 0) {
          ++stats.facingAway;
          continue;
        }
        tris[kept] = tris[t], tris[kept + 1] = tris[t + 1], tris[kept + 2] = tris[t + 2];
        kept += 3;
      }
      tris.resize(kept);
      const auto end = static_cast<uint32_t>(batch.triangles.size());
      if (end > first) {
        dynamicPieces[static_cast<size_t>(i)].push_back({first, end - first, wb});
        dynamicRoots[static_cast<size_t>(i)].push_back(r->transform().root());
      }
    } else {
      q.opaque.push_back({r->mesh.get(), r, false, dist, wb});
    }
  }
}

void RenderSystem::Impl::DrawOpaque(DrawQueue& q) {
  // Merged moving parts first (usually nearest the player), then everything else near to far
  // so hidden pixels are rejected by the depth test before shading.
  Material batchMaterial;
  for (int i = 0; i < 2; ++i) {
    if (dynamicBatch[i]->vertices.empty()) continue;
    dynamicBatch[i]->MarkChanged();
    batchMaterial.unlit = i == 1;
    Draw(*dynamicBatch[i], Matrix4x4::identity(), &batchMaterial, true, dynamicBatch[i]->bounds(), false, {},
         dynamicPieces[static_cast<size_t>(i)], nullptr, dynamicRoots[static_cast<size_t>(i)]);
  }
  std::sort(q.opaque.begin(), q.opaque.end(), [](const Item& a, const Item& b) { return a.dist < b.dist; });
  for (const Item& it : q.opaque) {
    if (it.r) {
      Draw(*it.mesh, it.r->transform().localToWorldMatrix(), it.r->material.get(), false, it.bounds, false, {}, {}, it.r);
    } else {
      batchMaterial.unlit = it.unlit;
      Draw(*it.mesh, Matrix4x4::identity(), &batchMaterial, true, it.bounds, false, RunsOf(it), it.pieces);
    }
  }
}

void RenderSystem::Impl::DrawLampPasses(const View& view) {
  if (lampTargets.empty()) return;
  glUseProgram(lampShader.program());
  current = nullptr;
  glUniformMatrix4fv(lu.viewProj, 1, GL_FALSE, view.vp.m);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glDepthMask(GL_FALSE);
  glEnable(GL_SCISSOR_TEST);
  const bool fog = RenderSettings::fog;
  const float fogStart = RenderSettings::fogStartDistance, fogEnd = RenderSettings::fogEndDistance;
  const Vector3 camForward = view.cam->transform().forward();
  for (const Lamp& l : lamps) {
    const Vector3 r{l.range, l.range, l.range};
    const Bounds reach{l.pos - r, l.pos + r};
    // Fog taken at the lamp (by its depth in the view, as the shaders fog): what it lights
    // lies within its range, small beside the fog's.
    float f = 1;
    if (fog)
      f = std::clamp((fogEnd - Vector3::Dot(l.pos - view.camPos, camForward)) / std::max(fogEnd - fogStart, 1e-4f), 0.0f, 1.0f);
    if (f <= 0) continue;
    glUniform4f(lu.lampPos, l.pos.x, l.pos.y, l.pos.z, 1.0f / l.range);
    glUniform3f(lu.lampColor, l.color.r * f, l.color.g * f, l.color.b * f);
    for (const LampTarget& t : lampTargets) {
      if (DistanceToBox(l.pos, t.bounds) >= l.range || !Lights(l, t.root)) continue;
      const uint32_t count = gldraw::Bind(*t.mesh);
      if (count == 0) continue;
      glUniformMatrix4fv(lu.model, 1, GL_FALSE, t.model.m);
      float nm[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      if (!t.identityModel) NormalMatrix(t.model, nm);
      glUniformMatrix3fv(lu.normalMat, 1, GL_FALSE, nm);
      glUniform4f(lu.color, t.color.r, t.color.g, t.color.b, t.color.a);
      // Only the part of the draw within the lamp's reach, on screen (the ground under a lamp
      // is a small part of all the ground in view), and of a batch only the parts it reaches.
      auto drawPart = [&](const Bounds& covered, std::span<const Run> part) {
        if (DistanceToBox(l.pos, covered) >= l.range) return;
        const Bounds lit{Vector3::Max(reach.min, covered.min), Vector3::Min(reach.max, covered.max)};
        int x, y, w, h;
        if (!ScreenRect(view, lit, x, y, w, h)) return;
        glScissor(x, y, w, h);
        DrawIndices(count, part);
      };
      if (t.runBegin == t.runEnd) {
        drawPart(t.bounds, {});
      } else {
        for (uint32_t i = t.runBegin; i < t.runEnd; ++i)
          if (Lights(l, lampRuns[i].root)) drawPart(lampRuns[i].run.bounds, {&lampRuns[i].run, 1});
      }
    }
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  lampTargets.clear();
  lampRuns.clear();
}

void RenderSystem::Impl::DrawTransparent(DrawQueue& q) {
  // Blended things last, far to near, without writing depth.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  std::sort(q.transparent.begin(), q.transparent.end(), [](const Item& a, const Item& b) { return a.dist > b.dist; });
  for (const Item& t : q.transparent)
    Draw(*t.mesh, t.r->transform().localToWorldMatrix(), t.r->material.get(), false, t.bounds, true, {}, {}, t.r);
}

void RenderSystem::Impl::DrawParticles(World& world, Camera& cam, const View& view) {
  // One camera-facing quad each, all systems in one draw, far to near, blended without
  // writing depth (as the transparent pass left it).
  const Vector3 camPos = view.camPos;
  Vector3 right = cam.transform().right(), up = cam.transform().up();
  Mesh& pm = *particleMesh;
  pm.vertices.clear();
  pm.normals.clear();
  pm.uv.clear();
  pm.colors.clear();
  pm.triangles.clear();
  using Sorted = SortedParticle;
  std::vector<Sorted>& parts = sortedParticles;
  parts.clear();
  for (ParticleSystem* s : ActiveList<ParticleSystem>::items()) {
    if (&s->world() != &world || !view.Shown(s->gameObject().layer())) continue;
    for (const Particle& p : s->particles()) parts.push_back({&p, s, (p.position - camPos).sqrMagnitude()});
  }
  std::sort(parts.begin(), parts.end(), [](const Sorted& a, const Sorted& b) { return a.d > b.d; });
  for (const Sorted& sp : parts) {
    // The system says how its particle looks now; the normal carries glow and solidity.
    const ParticleQuad q = sp.s->Quad(*sp.p, right, up, camPos);
    if (q.color.a <= 0.002f) continue;  // spent or at the camera: no pixels to pay for
    const Color c = q.color;
    const Vector3 kind{q.glow, q.solid, 0};
    uint32_t base = static_cast<uint32_t>(pm.vertices.size());
    pm.vertices.insert(pm.vertices.end(), {q.corners[0], q.corners[1], q.corners[2], q.corners[3]});
    pm.normals.insert(pm.normals.end(), {kind, kind, kind, kind});
    pm.uv.insert(pm.uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    pm.colors.insert(pm.colors.end(), {c, c, c, c});
    pm.triangles.insert(pm.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  stats.particles += static_cast<int>(parts.size());
  if (pm.vertices.empty()) return;
  pm.MarkChanged();
  uint32_t count = gldraw::Bind(pm);
  glUseProgram(particles.program());
  glUniformMatrix4fv(pViewProj, 1, GL_FALSE, view.vp.m);
  glUniform3f(pFog, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, RenderSettings::fog ? 1.0f : 0.0f);
  Color fc = RenderSettings::fogColor;
  glUniform3f(pFogColor, fc.r, fc.g, fc.b);
  glDisable(GL_CULL_FACE);
  // Premultiplied colours: a particle blends over what is behind it or adds light (glow) in
  // the same draw.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, nullptr);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_CULL_FACE);
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(count / 3);
}

bool RenderSystem::Impl::BindScaledTarget(int w, int h) {
  ScaledTarget& t = scaled;
  if (t.generation != GlContext::generation()) t = {};  // objects of a dead context are gone
  if (t.fbo == 0 || t.w != w || t.h != h) {
    if (t.fbo != 0) {
      glDeleteFramebuffers(1, &t.fbo);
      glDeleteRenderbuffers(1, &t.color);
      glDeleteRenderbuffers(1, &t.depth);
    }
    t.generation = GlContext::generation();
    t.w = w;
    t.h = h;
    glGenFramebuffers(1, &t.fbo);
    glGenRenderbuffers(1, &t.color);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      LogError("renderer: the scaled view target is incomplete; drawing at full size");
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDeleteFramebuffers(1, &t.fbo);
      glDeleteRenderbuffers(1, &t.color);
      glDeleteRenderbuffers(1, &t.depth);
      t = {};
      t.generation = GlContext::generation();
      return false;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  return true;
}

RenderSystem::RenderSystem() : impl_(std::make_unique<Impl>()) {}
RenderSystem::~RenderSystem() = default;

void RenderSystem::Render() {
  World* w = World::current();
  if (!w) return;
  float scale = renderScale;
  if (adaptiveScale) {
    if (!impl_->adaptive || impl_->adaptiveCeiling != renderScale || impl_->adaptiveFloor != minRenderScale) {
      impl_->adaptive.emplace(renderScale, minRenderScale);
      impl_->adaptiveCeiling = renderScale;
      impl_->adaptiveFloor = minRenderScale;
    }
    scale = impl_->adaptive->Update(w->time().unscaledDeltaTime);
  }
  impl_->frameScale = scale;
  DrawFrame(*w, Screen::width(), Screen::height());
  impl_->frameScale.reset();
}

float RenderSystem::drawnScale() const { return impl_->drawnScale; }

void RenderSystem::DrawFrame(World& world, int width, int height) {
  impl_->stats = {};
  if (!GlContext::available() || !impl_->Ready()) return;
  const Impl::Clock::time_point start = impl_->mark = Impl::Clock::now();
  struct TotalTime {
    Impl& impl;
    Impl::Clock::time_point start;
    ~TotalTime() { impl.stats.renderMs = std::chrono::duration<double, std::milli>(Impl::Clock::now() - start).count(); }
  } total{*impl_, start};
  impl_->statics.Update(world, ActiveList<MeshRenderer>::items());
  impl_->Lap(Stats::kBatches);
  impl_->stats.staticBatches = static_cast<int>(impl_->statics.batches().size());
  impl_->stats.staticCellsBaked = impl_->statics.cellsBakedLastUpdate();
  impl_->stats.staticsMovedOut = impl_->statics.movedOut();

  // In depth order, those of equal depth as they came (an insertion sort: a handful of
  // cameras, and no buffer to allocate as a stable sort would).
  std::vector<Camera*>& cams = impl_->cams;
  cams.clear();
  for (Camera* c : Camera::allCameras())
    if (&c->world() == &world) cams.push_back(c);
  for (size_t i = 1; i < cams.size(); ++i)
    for (size_t j = i; j > 0 && cams[j]->depth < cams[j - 1]->depth; --j) std::swap(cams[j], cams[j - 1]);
  if (cams.empty()) {
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  const float scale = std::clamp(impl_->frameScale.value_or(renderScale), 0.25f, 1.0f);
  impl_->drawnScale = scale;
  const int viewW = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
  const int viewH = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
  const bool scaled = scale < 0.999f && impl_->BindScaledTarget(viewW, viewH);
  {
    GlContext::DriverAllocations driverCache;
    for (Camera* c : cams)
      impl_->DrawCamera(world, *c, scaled ? viewW : width, scaled ? viewH : height, batching);
  }
  if (scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->scaled.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, viewW, viewH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glBindVertexArray(0);
  glUseProgram(0);
  impl_->mark = Impl::Clock::now();

  auto& ov = impl_->overlays;
  std::erase_if(ov, [](const Impl::Overlay& o) { return o.owned && !o.owner; });
  if (ov.empty()) return;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // A snapshot: an overlay may add or remove overlays while drawing.
  impl_->overlayRun.assign(ov.begin(), ov.end());
  // Overlays build their own shaders and textures on first draw: the same driver caches.
  GlContext::DriverAllocations driverCache;
  for (const Impl::Overlay& o : impl_->overlayRun)
    if (!o.owned || o.owner) (*o.draw)(width, height);
  impl_->overlayRun.clear();
  impl_->Lap(Stats::kOverlays);
}

int RenderSystem::AddOverlay(Ref<Object> owner, OverlayFn draw) {
  int id = impl_->nextOverlay++;
  bool owned = owner.get() != nullptr;
  impl_->overlays.push_back({id, owned, std::move(owner), std::make_shared<OverlayFn>(std::move(draw))});
  return id;
}

void RenderSystem::RemoveOverlay(int id) {
  std::erase_if(impl_->overlays, [id](const Impl::Overlay& o) { return o.id == id; });
}

const RenderSystem::Stats& RenderSystem::stats() const { return impl_->stats; }
const std::string& RenderSystem::error() const { return impl_->error; }

}  // namespace kestrel
