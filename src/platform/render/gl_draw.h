#pragma once
// Low-level drawing shared by the render system: mesh upload and the lit shader.
#include <cstdint>

#include "platform/render/mesh.h"
#include "platform/render/shader.h"

namespace kestrel::gldraw {

// Uploads the mesh if it changed (or the context is new) and leaves its VAO bound.
// Returns the number of indices to draw.
uint32_t Bind(Mesh& mesh);

// The one lit, fogged shader every surface uses.
extern const char* kLitVertex;
extern const char* kLitFragment;

// Particles: unlit soft discs worked out from the uv (cheaper than a texture fetch under
// software rendering), fogged like everything else.
extern const char* kParticleVertex;
extern const char* kParticleFragment;

struct LitUniforms {
  int model, normalMat, viewProj, color, emission, tex, useTex, unlit, twoSided;
  int sunDir, sunColor, ambient, pointCount, pointPos, pointColor, camPos, fog, fogColor;
  void Find(const Shader& s);
};

}  // namespace kestrel::gldraw
