#pragma once
// Builds one vertex-coloured mesh out of many boxes, cylinders and flat quads, so a whole prop
// (or a stretch of road markings) is a single renderer: fewer objects to walk each frame and
// fewer pieces for the static batches to merge.
#include <cstdint>
#include <memory>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace kestrel::models {

class MeshKit {
 public:
  MeshKit();

  // A box of `size` centred on `at`, turned by `euler` degrees; `glow` is light it gives off.
  MeshKit& Box(Vector3 at, Vector3 size, uint32_t rgb, Vector3 euler = {}, Color glow = Color::black());
  // An upright cylinder (axis along Y, or turned by `euler`) centred on `at`.
  MeshKit& Cylinder(Vector3 at, float radius, float height, int segments, uint32_t rgb, Vector3 euler = {});
  // A ball centred on `at`, squashed or stretched by `scale`.
  MeshKit& Ball(Vector3 at, float radius, uint32_t rgb, Vector3 scale = {1, 1, 1}, int segments = 7, int rings = 4);
  // A flat rectangle facing up at height `y`, from (x0, z0) to (x1, z1).
  MeshKit& Flat(float x0, float z0, float x1, float z1, float y, uint32_t rgb);
  // A one-sided `width` x `height` rectangle centred on `at`, facing +Z unless turned by `euler`:
  // two triangles where only one face of a box would ever be seen (lamp glass, lights, kerb faces).
  MeshKit& Panel(Vector3 at, float width, float height, uint32_t rgb, Vector3 euler = {}, Color glow = Color::black());

  size_t triangleCount() const { return mesh_->triangles.size() / 3; }
  bool empty() const { return mesh_->vertices.empty(); }
  // The mesh built so far; the kit starts a fresh one.
  std::shared_ptr<Mesh> Take();

 private:
  void Add(const Mesh& part, Vector3 at, Vector3 euler, Vector3 scale, uint32_t rgb, Color glow);
  // A quad a, b, c, d (front face as Mesh defines it) with one normal, colour and glow.
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal, uint32_t rgb, Color glow);
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace kestrel::models
