#pragma once
// Low-level drawing shared by the render system: mesh upload and the lit shader.
#include <cstdint>
#include <string>

#include "platform/render/mesh.h"
#include "platform/render/shader.h"

namespace kestrel::gldraw {

// Uploads the mesh if it changed (or the context is new) and leaves its VAO bound.
// Returns the number of indices to draw.
uint32_t Bind(Mesh& mesh);

// The lit, fogged shader: textures, two-sided surfaces and point lights.
extern const char* kLitVertex;
extern const std::string kLitFragment;
// The same light for the common plain case (no texture, one-sided, no point light reaching
// the draw), worked out per vertex: faces are flat, so this gives the same colours while a
// software rasterizer interpolates 4 values a pixel instead of 17 and shades only the fog.
extern const char* kPlainVertex;
extern const std::string kPlainFragment;

// One point light added onto surfaces the plain pass has drawn (additive, depth equal, in
// the screen rectangle of each draw's part within its reach): a lamp then costs only the
// pixels it can reach, where in the full shader every point light cost a loop step on every
// pixel of every draw it touched (and on those drawn over later). The colour comes fogged as
// at the lamp.
extern const char* kLampVertex;
extern const char* kLampFragment;

// Particles: unlit soft discs worked out from the uv (cheaper than a texture fetch under
// software rendering), fogged like everything else.
extern const char* kParticleVertex;
extern const std::string kParticleFragment;

struct LitUniforms {
  int model, normalMat, viewProj, color, emission, tex, useTex, unlit, twoSided;
  int sunDir, sunColor, ambient, pointCount, pointPos, pointColor, fog, fogColor;
  void Find(const Shader& s);
};

struct LampUniforms {
  int model, normalMat, viewProj, color, lampPos, lampColor;  // lampPos.w: 1 / range
  void Find(const Shader& s);
};

}  // namespace kestrel::gldraw
