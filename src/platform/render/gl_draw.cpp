/*
 * Puts meshes into GL buffers and holds the GLSL for the lit, plain, lamp and particle drawing,
 * with uniform lookups for the lit and lamp sets. Bind writes interleaved vertices to attribute
 * locations 0 to 4, and each vertex shader declares the locations it reads. The float count, the
 * attribute sizes, the packing loop and the shaders therefore have to change together. What has
 * been uploaded is remembered in each mesh's Gpu record, by context generation and mesh version.
 */
#include "platform/render/gl_draw.h"

#include <epoxy/gl.h>

#include <vector>

#include "platform/render/gl_context.h"

namespace kestrel::gldraw {

namespace {
constexpr int kFloatsPerVertex = 15;  // position 3, normal 3, uv 2, colour 4, emission 3
}

// Works in two stages: make the VAO and buffers if the mesh has none in this context, then upload
// if its version differs from the last one uploaded. An unchanged mesh costs one VAO bind. The GL
// calls need a current context.
uint32_t Bind(Mesh& mesh) {
  Mesh::Gpu& g = mesh.gpu();
  uint64_t gen = GlContext::generation();
  // Names made in an earlier context are overwritten, not deleted: in this context the same
  // numbers may belong to other objects.
  if (g.vao == 0 || g.contextGeneration != gen) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    g.contextGeneration = gen;
    g.uploadedVersion = 0;
    // The new buffers have no storage yet. Zero capacity sends the first upload through
    // glBufferData, since glBufferSubData cannot allocate.
    g.vboCapacity = g.iboCapacity = 0;
    // The VAO records the index buffer binding and, through each attribute pointer, the vertex
    // buffer, so it has to be bound before them.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const int sizes[] = {3, 3, 2, 4, 3};
    // Counted in floats: the five attributes start at 0, 3, 6, 8 and 12, and the sizes add up to
    // kFloatsPerVertex.
    size_t offset = 0;
    for (GLuint i = 0; i < 5; ++i) {
      glEnableVertexAttribArray(i);
      glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offset * sizeof(float)));
      offset += static_cast<size_t>(sizes[i]);
    }
  } else {
    glBindVertexArray(g.vao);
  }
  if (g.uploadedVersion != mesh.version()) {
    // Valid guards the packing loop, which indexes the optional arrays by vertex. A mesh that
    // fails is recorded as uploaded with no indices, so it is not checked again until its version
    // changes.
    if (!mesh.Valid()) {
      g.indexCount = 0;
      g.uploadedVersion = mesh.version();
      return 0;
    }
    size_t n = mesh.vertices.size();
    // One staging buffer for every upload: meshes rebuilt each frame (the merged moving
    // parts, particles) then allocate nothing.
    static std::vector<float> data;
    data.resize(n * kFloatsPerVertex);
    for (size_t i = 0; i < n; ++i) {
      float* d = &data[i * kFloatsPerVertex];
      const Vector3& p = mesh.vertices[i];
      // Missing arrays get neutral values: white leaves the shader's colour product unchanged and
      // black adds no emission.
      Vector3 nm = mesh.normals.empty() ? Vector3::up() : mesh.normals[i];
      Vector2 t = mesh.uv.empty() ? Vector2{} : mesh.uv[i];
      Color c = mesh.colors.empty() ? Color::white() : mesh.colors[i];
      d[0] = p.x, d[1] = p.y, d[2] = p.z, d[3] = nm.x, d[4] = nm.y, d[5] = nm.z;
      Color e = mesh.emissions.empty() ? Color::black() : mesh.emissions[i];
      d[6] = t.x, d[7] = t.y, d[8] = c.r, d[9] = c.g, d[10] = c.b, d[11] = c.a;
      d[12] = e.r, d[13] = e.g, d[14] = e.b;
    }
    size_t vbytes = data.size() * sizeof(float), ibytes = mesh.triangles.size() * sizeof(uint32_t);
    // GL_ARRAY_BUFFER is not part of the VAO's state, so it is bound again here; the index buffer
    // came back with the VAO.
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // Grow-only buffers: a mesh rebuilt every frame reuses its storage.
    if (vbytes > g.vboCapacity) {
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), data.data(), GL_DYNAMIC_DRAW);
      g.vboCapacity = vbytes;
    } else if (vbytes) {
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), data.data());
    }
    if (ibytes > g.iboCapacity) {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), mesh.triangles.data(), GL_DYNAMIC_DRAW);
      g.iboCapacity = ibytes;
    } else if (ibytes) {
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), mesh.triangles.data());
    }
    g.indexCount = static_cast<uint32_t>(mesh.triangles.size());
    g.uploadedVersion = mesh.version();
  }
  return g.indexCount;
}

// Fog as every fragment shader that fogs works it out: start, end and on/off in uFog. It
// goes by the pixel's depth in the view (1 / gl_FragCoord.w), which the rasterizer has at
// hand: no interpolated position, no square root. Software rasterizing spends much of a
// frame's pixel time here.
const char* const kFogGlsl = R"(
uniform vec3 uFog;
uniform vec3 uFogColor;
// The share of a pixel's own colour the fog leaves: 1 before its start, 0 past its end.
float FogKeep() {
  return clamp((uFog.y - 1.0 / gl_FragCoord.w) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);
}
)";

// uSunDir is the way the light travels, hence the minus sign in the dot product. World position
// and normal go on to the fragment stage only for the point lights.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aEmission;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec3 uSunDir;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec3 vEmission;
out vec2 vSun;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = normalize(uNormalMat * aNormal);
  // Sunlight per vertex: faces are flat, so this matches per-pixel and costs far less
  // under software rendering. y is for the back side of two-sided surfaces.
  float d = dot(vNormal, -uSunDir);
  vSun = vec2(max(d, 0.0), max(-d, 0.0));
  vUV = aUV;
  vColor = aColor;
  vEmission = aEmission;
  gl_Position = uViewProj * w;
}
)";

// Light multiplies the base colour, emission is added after it so that it shows in the dark, and
// fog comes last. A point light falls off as the square of 1 - distance / range, with the range in
// uPointPos.w, and keeps 0.35 of its strength on faces turned away. At half the range, square on,
// 0.25 of its colour arrives. Lights past the eighth are ignored. The string is built at program
// start, so static initialisers in other source files cannot count on it.
const std::string kLitFragment = std::string(kFogGlsl) + R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec3 vEmission;
in vec2 vSun;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTex;
uniform float uUseTex;
uniform float uUnlit;
uniform float uTwoSided;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec4 uPointPos[8];
uniform vec4 uPointColor[8];
out vec4 outColor;
void main() {
  vec4 base = uColor * vColor;
  if (uUseTex > 0.5) base *= texture(uTex, vUV);
  vec3 rgb = base.rgb;
  if (uUnlit < 0.5) {
    bool back = uTwoSided > 0.5 && !gl_FrontFacing;
    vec3 light = uAmbient + uSunColor * (back ? vSun.y : vSun.x);
    if (uPointCount > 0) {
      vec3 n = normalize(vNormal);
      if (back) n = -n;
      for (int i = 0; i < 8; ++i) {
        if (i >= uPointCount) break;
        vec3 d = uPointPos[i].xyz - vWorld;
        float dist = length(d);
        float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        light += uPointColor[i].rgb * (att * att) * (0.35 + 0.65 * max(dot(n, d / max(dist, 0.0001)), 0.0));
      }
    }
    rgb *= light;
  }
  rgb += uEmission + vEmission;
  if (uFog.z > 0.5) rgb = mix(uFogColor, rgb, FogKeep());
  outColor = vec4(rgb, base.a);
}
)";

// The lamp shader redraws these surfaces with a depth-equal test, so both must compute exactly the
// same depth. That is why both declare gl_Position invariant and use the same expression for it;
// changing it in one alone would make lamp light drop out in places. A face turned from the sun
// gets the ambient light only.
const char* kPlainVertex = R"(
invariant gl_Position;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aEmission;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uUnlit;
out vec4 vLit;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vec4 base = uColor * aColor;
  vec3 rgb = base.rgb;
  if (uUnlit < 0.5) {
    vec3 n = normalize(uNormalMat * aNormal);
    rgb *= uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
  }
  vLit = vec4(rgb + uEmission + aEmission, base.a);
  gl_Position = uViewProj * w;
}
)";

// Light and emission arrive finished in vLit. Fog stays here because it needs the pixel's own
// depth, and it leaves alpha alone.
const std::string kPlainFragment = std::string(kFogGlsl) + R"(
in vec4 vLit;
out vec4 outColor;
void main() {
  vec3 rgb = vLit.rgb;
  if (uFog.z > 0.5) rgb = mix(uFogColor, rgb, FogKeep());
  outColor = vec4(rgb, vLit.a);
}
)";

// vToLamp is passed on at full length: unit vectors would not interpolate linearly, so the
// fragment stage does the dividing.
const char* kLampVertex = R"(
invariant gl_Position;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec4 uColor;
uniform vec4 uLampPos;
uniform vec3 uLampColor;
out vec3 vToLamp;
out vec3 vNormal;
out vec3 vLight;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  // Straight lines stay straight, so the way to the lamp interpolates exactly.
  vToLamp = uLampPos.xyz - w.xyz;
  vNormal = normalize(uNormalMat * aNormal);
  vLight = uColor.rgb * aColor.rgb * uLampColor;
  gl_Position = uViewProj * w;
}
)";

// The same falloff as the loop in kLitFragment, except that w holds 1 / range. For a pixel 2 away
// from a lamp of range 4, d2 is 4, inv 0.5 and att 0.5, so a face square on gets 0.25. The floor
// on d2 keeps inversesqrt finite at the lamp itself. vNormal is not normalised again, which is
// exact while a triangle's corners share one normal. Alpha 0 adds nothing to the target's alpha
// under additive blending.
const char* kLampFragment = R"(
in vec3 vToLamp;
in vec3 vNormal;
in vec3 vLight;
uniform vec4 uLampPos;
out vec4 outColor;
void main() {
  float d2 = max(dot(vToLamp, vToLamp), 1e-8);
  float inv = inversesqrt(d2);
  float att = clamp(1.0 - d2 * inv * uLampPos.w, 0.0, 1.0);
  float facing = max(dot(vNormal, vToLamp) * inv, 0.0);
  outColor = vec4(vLight * ((att * att) * (0.35 + 0.65 * facing)), 0.0);
}
)";

// Positions are already in world space, so there is no model matrix. The normal slot carries two
// flags for the fragment stage instead of a direction. The uv is recentred so that 0.5 becomes 0,
// the middle of the disc.
const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out vec2 vKind;
void main() {
  vUV = aUV * 2.0 - 1.0;
  vColor = aColor;
  vKind = aNormal.xy;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// A puff's cover is 1 minus the squared distance from its middle: 0.75 halfway out, 0 at the rim.
// The colour leaves already multiplied by alpha. Under a blend of ONE and ONE_MINUS_SRC_ALPHA,
// glow 1 then writes alpha 0 and purely adds, while glow 0 covers what is behind, so both kinds
// can share one draw.
const std::string kParticleFragment = std::string(kFogGlsl) + R"(
in vec2 vUV;
in vec4 vColor;
in vec2 vKind;
out vec4 outColor;
void main() {
  // x: glow (0 blended over, 1 added light); y: solid chunk (1) or soft round puff (0).
  float a = mix(clamp(1.0 - dot(vUV, vUV), 0.0, 1.0), 1.0, vKind.y) * vColor.a;
  vec3 rgb = vColor.rgb;
  if (uFog.z > 0.5) {
    float f = FogKeep();
    // Light fades into the fog; a blended particle takes the fog's colour.
    rgb = mix(mix(uFogColor, rgb, f), rgb * f, vKind.x);
  }
  outColor = vec4(rgb * a, a * (1.0 - vKind.x));
}
)";

// Locations belong to one linked program, so Find has to run again for a newly built one. The
// names must match the GLSL above.
void LampUniforms::Find(const Shader& s) {
  model = s.Uniform("uModel");
  normalMat = s.Uniform("uNormalMat");
  viewProj = s.Uniform("uViewProj");
  color = s.Uniform("uColor");
  lampPos = s.Uniform("uLampPos");
  lampColor = s.Uniform("uLampColor");
}

void LitUniforms::Find(const Shader& s) {
  model = s.Uniform("uModel");
  normalMat = s.Uniform("uNormalMat");
  viewProj = s.Uniform("uViewProj");
  color = s.Uniform("uColor");
  emission = s.Uniform("uEmission");
  tex = s.Uniform("uTex");
  useTex = s.Uniform("uUseTex");
  unlit = s.Uniform("uUnlit");
  twoSided = s.Uniform("uTwoSided");
  sunDir = s.Uniform("uSunDir");
  sunColor = s.Uniform("uSunColor");
  ambient = s.Uniform("uAmbient");
  pointCount = s.Uniform("uPointCount");
  // For an array, GL takes the bare name as its first element.
  pointPos = s.Uniform("uPointPos");
  pointColor = s.Uniform("uPointColor");
  fog = s.Uniform("uFog");
  fogColor = s.Uniform("uFogColor");
}

}  // namespace kestrel::gldraw
