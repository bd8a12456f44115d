#pragma once
// Triangle meshes: positions, normals, texture coordinates, vertex colours and indices.
// Front faces: Vector3::Cross(b - a, c - a) points out of the surface. Meshes are shared
// (std::shared_ptr) between renderers; the GPU copy is refreshed when the data changes.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"

namespace kestrel {

struct Bounds {
  Vector3 min, max;
  Vector3 center() const { return (min + max) * 0.5f; }
  Vector3 extents() const { return (max - min) * 0.5f; }
};

class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;  // empty: computed per face by RecalculateNormals
  std::vector<Vector2> uv;
  std::vector<Color> colors;     // empty: white
  // Light each vertex gives off (merged batches carry their materials' emission here);
  // empty: none.
  std::vector<Color> emissions;
  std::vector<uint32_t> triangles;

  // Call after editing the arrays directly; the GPU copy is rebuilt at the next draw.
  void MarkChanged();
  // Replaces every array at once: the dynamic-mesh path (skid marks, trails) rebuilt
  // every frame. Missing optional arrays are left empty.
  void Rebuild(std::vector<Vector3> verts, std::vector<uint32_t> tris, std::vector<Vector3> norms = {},
               std::vector<Vector2> uvs = {}, std::vector<Color> cols = {});
  void Clear();
  void RecalculateNormals();
  // True when the arrays are consistent (indices in range, optional arrays sized).
  bool Valid() const;
  const Bounds& bounds() const { return bounds_; }
  uint64_t version() const { return version_; }

  // Unit-sized primitives centred on the origin (sizes given in metres).
  static std::shared_ptr<Mesh> Box(Vector3 size = {1, 1, 1});
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 12);
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 12, int rings = 8);
  // Horizontal, facing up (+Y), size x size metres.
  static std::shared_ptr<Mesh> Plane(float size = 10.0f);
  // Vertical, facing the viewer at -Z (as a camera looking down +Z sees it), 1 x 1.
  static std::shared_ptr<Mesh> Quad();

  // GPU side, used by the renderer.
  struct Gpu {
    uint32_t vao = 0, vbo = 0, ibo = 0;
    uint64_t uploadedVersion = 0;
    uint64_t contextGeneration = 0;
    uint32_t indexCount = 0;
    size_t vboCapacity = 0, iboCapacity = 0;
  };
  Gpu& gpu() { return gpu_; }

 private:
  void ComputeBounds();
  Bounds bounds_;
  uint64_t version_ = 1;
  Gpu gpu_;
};

}  // namespace kestrel
