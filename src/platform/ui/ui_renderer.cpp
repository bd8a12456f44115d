/*
 * Turns the collected UI graphics into as few GL draws as their order allows. Draw saves the GL
 * state it will disturb, then walks the items in order, starting a new matrix when the canvas
 * changes and handing each graphic's mesh to the Batcher. The Batcher transforms vertices on the
 * CPU and holds them until the texture or the canvas changes, then uploads and draws them.
 * Shaders, buffers and the white texture live in one static GpuState that Prepare builds again for
 * each new GL context, so Prepare must succeed before a Batcher is used.
 */
#include "platform/ui/ui_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/gl_context.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_mesh.h"

namespace kestrel::UiRenderer {

namespace {
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";
// Plain colour (panels, buttons, bars): no texture fetch, the dearest part of a blended pixel
// under software rendering.
const char* kPlainFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// GL objects of one context, identified by `generation`. `failed` remembers a shader that would
// not build, so the error is logged once per context and not on every frame.
struct GpuState {
  uint64_t generation = 0;
  std::unique_ptr<Shader> shader, plain;
  GLuint vao = 0, vbo = 0;
  GLint uMatrix = -1, uTex = -1, uPlainMatrix = -1;
  std::shared_ptr<Texture> white;
  bool failed = false;
};

GpuState& State() {
  static GpuState s;
  return s;
}

bool Prepare() {
  GpuState& s = State();
  // A fresh state has neither a shader nor a failure, so the first call builds even if the
  // context's generation is also 0.
  if (s.generation == GlContext::generation() && (s.shader || s.failed)) return !s.failed;
  // A new context: names of the old one are gone with it.
  s = GpuState{};
  // Stored before the shaders are built, so that a failure too counts for this context and is not
  // tried again until the generation changes.
  s.generation = GlContext::generation();
  s.shader = std::make_unique<Shader>();
  if (!s.shader->Build(kVertex, kFragment)) {
    LogError("UI shader: ", s.shader->error());
    s.failed = true;
    return false;
  }
  s.uMatrix = s.shader->Uniform("uMatrix");
  s.uTex = s.shader->Uniform("uTex");
  s.plain = std::make_unique<Shader>();
  if (!s.plain->Build(kVertex, kPlainFragment)) {
    LogError("UI shader: ", s.plain->error());
    s.failed = true;
    return false;
  }
  s.uPlainMatrix = s.plain->Uniform("uMatrix");
  glGenVertexArrays(1, &s.vao);
  glGenBuffers(1, &s.vbo);
  glBindVertexArray(s.vao);
  // The attribute calls below record the buffer bound at that moment into the vertex array, so it
  // must be bound first. Draw then needs to bind only the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  // Nine floats a vertex: position at byte 0, uv at 12, colour at 20, 36 bytes in all.
  // Batcher::Add writes this order and Flush divides by 9, so the three must change together.
  const GLsizei stride = sizeof(float) * 9;
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 3));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 5));
  glBindVertexArray(0);
  // Takes the place of a null texture, and its address tells Flush that the plain program will do.
  s.white = Texture::FromPixels(1, 1, {255, 255, 255, 255});
  return true;
}

// Gathers triangles that share a canvas matrix and a texture. Call Begin before the first Add, and
// Flush after the last one, since what is still queued is otherwise not drawn.
class Batcher {
 public:
  void Begin(const Matrix4x4& m, bool depthTest) {
    // Vertices already queued belong to the previous canvas and must be drawn before its matrix is
    // replaced.
    Flush();
    GpuState& s = State();
    // Both programs keep the canvas matrix.
    glUseProgram(s.plain->program());
    // Uniforms go to the program in use, so each program is bound before its matrix is set.
    glUniformMatrix4fv(s.uPlainMatrix, 1, GL_FALSE, m.m);
    glUseProgram(s.shader->program());
    glUniformMatrix4fv(s.uMatrix, 1, GL_FALSE, m.m);
    // The textured program was bound last; the flag has to agree or Flush would skip a needed
    // switch.
    plainBound_ = false;
    if (depthTest) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
  }
  // A mesh without vertices also leaves early, as all_of holds for an empty range. Returning
  // before the texture comparison keeps an invisible graphic from splitting the batch around it.
  void Add(Texture* tex, const UiMesh& mesh, const Matrix4x4& toWorld, Color mul) {
    // Wholly transparent (a touch area, a faded-out hint): blending it changes no pixel, and
    // a full-screen one costs a software rasterizer as much as the rest of the HUD.
    if (std::all_of(mesh.vertices.begin(), mesh.vertices.end(), [&](const UiVertex& v) { return !(v.color.a * mul.a > 0); }))
      return;
    if (!tex) tex = State().white.get();
    if (tex != texture_) {
      // Must run before `texture_` changes, because the queued vertices use the old one.
      Flush();
      texture_ = tex;
    }
    for (const UiVertex& v : mesh.vertices) {
      // Transforming and tinting here, not in uniforms, lets graphics with different transforms
      // and multipliers share one draw.
      Vector3 p = toWorld.MultiplyPoint3x4(v.position);
      data_.insert(data_.end(), {p.x, p.y, p.z, v.uv.x, v.uv.y, v.color.r * mul.r, v.color.g * mul.g,
                                 v.color.b * mul.b, v.color.a * mul.a});
    }
  }
  void Flush() {
    // With nothing queued, as at the first Begin, no GL call is made.
    if (data_.empty() || !texture_) {
      data_.clear();
      return;
    }
    GpuState& s = State();
    const bool plain = texture_ == s.white.get();
    if (plain != plainBound_) {
      glUseProgram(plain ? s.plain->program() : s.shader->program());
      plainBound_ = plain;
    }
    if (!plain) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, texture_->Bind());
    }
    glBindBuffer(GL_ARRAY_BUFFER, State().vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data_.size() * sizeof(float)), data_.data(), GL_STREAM_DRAW);
    // Two quads, for example, are 12 vertices or 108 floats, and 108 / 9 gives the count of 12.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(data_.size() / 9));
    ++draws_;
    data_.clear();
  }
  int draws() const { return draws_; }

 private:
  std::vector<float> data_;
  // Not owned; it must stay valid until the next Flush.
  Texture* texture_ = nullptr;
  bool plainBound_ = false;
  int draws_ = 0;
};
}  // namespace

void Draw(World& w, int width, int height) {
  if (!GlContext::available() || width <= 0 || height <= 0) return;
  std::vector<UiDrawItem> items = CollectUiGraphics(w);
  if (items.empty() || !Prepare()) return;
  GpuState& s = State();

  // Read before anything is changed, so that the end of the function can put these settings back.
  GLboolean depthWas = glIsEnabled(GL_DEPTH_TEST), cullWas = glIsEnabled(GL_CULL_FACE), blendWas = glIsEnabled(GL_BLEND);
  GLboolean depthMaskWas = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMaskWas);
  glViewport(0, 0, width, height);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha uses a source factor of one so that coverage adds up: 0.5 drawn over 0.5 leaves 0.5 +
  // 0.5 * 0.5 = 0.75, where the colour factors would leave 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Without depth writes the UI does not hide itself; where graphics overlap, the later item lies
  // on top.
  glDepthMask(GL_FALSE);
  glUseProgram(s.shader->program());
  // Texture unit 0, the one Flush activates.
  glUniform1i(s.uTex, 0);
  glBindVertexArray(s.vao);

  // One unit is one pixel, with the origin at the lower left corner.
  const Matrix4x4 screen = Matrix4x4::Ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1);
  Camera* cam = Camera::main();
  const Matrix4x4 world = cam ? cam->projectionMatrix() * cam->worldToCameraMatrix() : Matrix4x4{};
  Batcher batch;
  const Canvas* current = nullptr;
  UiMesh mesh;
  for (const UiDrawItem& item : items) {
    bool isWorld = item.canvas->renderMode == RenderMode::WorldSpace;
    // Without a main camera world canvases are skipped, so the default matrix chosen above is
    // never drawn with.
    if (isWorld && !cam) continue;
    // Compares with the previous item only: a canvas whose items are not adjacent would begin
    // again, costing extra draws but keeping the order.
    if (item.canvas != current) {
      current = item.canvas;
      batch.Begin(isWorld ? world : screen, isWorld);
    }
    // The mesh is reused to spare allocations, and adding triangles appends, so the last graphic's
    // vertices must go first.
    mesh.Clear();
    item.graphic->BuildMesh(mesh);
    batch.Add(item.graphic->mainTexture(), mesh, item.localToWorld, item.multiplier);
  }
  // The last batch has no later change to push it out, and it needs the vertex array that is
  // unbound next.
  batch.Flush();

  glBindVertexArray(0);
  glUseProgram(0);
  glDepthMask(depthMaskWas);
  if (depthWas) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
  if (cullWas) glEnable(GL_CULL_FACE); else glDisable(GL_CULL_FACE);
  if (!blendWas) glDisable(GL_BLEND);
}

}  // namespace kestrel::UiRenderer
