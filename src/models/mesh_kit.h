#pragma once
// Builds one vertex-coloured mesh out of many boxes, cylinders, panels, roofs and flat quads, so
// a whole prop, building or stretch of road markings is a single renderer: fewer objects to walk
// each frame and fewer pieces for the static batches to merge, and the colours live in the
// vertices so a plain white material batches with every other piece of scenery.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace kestrel::models {

// The four sides of a box a facade can face.
enum class Side { PosX, NegX, PosZ, NegZ };
constexpr Side kSides[] = {Side::PosX, Side::NegX, Side::PosZ, Side::NegZ};
// Outward normal of a side, and the horizontal axis across it (left to right seen from outside).
Vector3 SideNormal(Side s);
Vector3 SideAcross(Side s);
// Half the box's extent along the side's normal, and across it.
float HalfDepth(Side s, Vector3 size);
float HalfWidth(Side s, Vector3 size);

class MeshKit {
 public:
  MeshKit();

  // Shapes placed by their centre, from the engine's primitives.
  // A box of `size` centred on `at`, turned by `euler` degrees; `glow` is light it gives off.
  MeshKit& Box(Vector3 at, Vector3 size, uint32_t rgb, Vector3 euler = {}, Color glow = Color::black());
  // An upright cylinder (axis along Y, or turned by `euler`) centred on `at`.
  MeshKit& Cylinder(Vector3 at, float radius, float height, int segments, uint32_t rgb, Vector3 euler = {});
  // A ball centred on `at`, squashed or stretched by `scale`.
  MeshKit& Ball(Vector3 at, float radius, uint32_t rgb, Vector3 scale = {1, 1, 1}, int segments = 7, int rings = 4);
  // A flat rectangle facing up at height `y`, from (x0, z0) to (x1, z1).
  MeshKit& Flat(float x0, float z0, float x1, float z1, float y, uint32_t rgb);
  // A one-sided `width` x `height` rectangle centred on `at`, facing +Z unless turned by `euler`:
  // two triangles where only one face of a box would ever be seen (lamp glass, lights, kerbs).
  MeshKit& Panel(Vector3 at, float width, float height, uint32_t rgb, Vector3 euler = {}, Color glow = Color::black());
  // The same three in a colour already worked out (a record's paint, a shade of it).
  MeshKit& Box(Vector3 at, Vector3 size, Color c, Vector3 euler = {}, Color glow = Color::black());
  MeshKit& Cylinder(Vector3 at, float radius, float height, int segments, Color c, Vector3 euler = {});
  MeshKit& Ball(Vector3 at, float radius, Color c, Vector3 scale = {1, 1, 1}, int segments = 7, int rings = 4);
  // A round bar from `from` to `to` (pipes, frame tubes, limbs). Ends that always sit inside
  // something else can be left open: half the triangles of a thin tube are its caps.
  MeshKit& Tube(Vector3 from, Vector3 to, float radius, int segments, Color c, bool capped = true);
  // Another mesh, moved by `at`, keeping its own vertex colours.
  MeshKit& Merge(const Mesh& part, Vector3 at);

  // Shapes standing on `base` (the centre of their bottom face), built face by face with only
  // the faces anyone sees: the building blocks of fronts and roofs.
  // A box without its bottom face.
  MeshKit& BoxOn(Vector3 base, Vector3 size, Color c, Color glow = Color::black());
  // A vertical cylinder, sides and top only.
  MeshKit& CylinderOn(Vector3 base, float radius, float height, int segments, Color c);
  // A cone (or, with 4 segments, a pyramid).
  MeshKit& Cone(Vector3 base, float radius, float height, int segments, Color c);
  // A pitched roof on a box footprint: two slopes and two gable ends, ridge along X or Z.
  MeshKit& Gable(Vector3 base, Vector3 size, bool ridgeAlongX, Color roof, Color ends);
  // A half cylinder lying along Z (a hangar or a barrel roof).
  MeshKit& Vault(Vector3 base, float width, float length, float rise, int segments, Color c);
  // A flat rectangle on a vertical plane facing `side`, centred on `centre`.
  MeshKit& Panel(Vector3 centre, float width, float height, Side side, Color c, Color glow = Color::black());
  // Any quad or triangle; the corners' winding is fixed up so the face looks along `outward`.
  MeshKit& Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward, Color col, Color glow = Color::black());
  MeshKit& Triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward, Color col);
  // A flat ring between `inner` and `outer` radius (a disc when `inner` is 0) centred on `at`,
  // facing +Z unless turned by `euler`: painted targets, dials, wheel caps.
  MeshKit& Ring(Vector3 at, float inner, float outer, int segments, Color c, Vector3 euler = {},
                Color glow = Color::black());

  // A lamp baked into the mesh built so far: every vertex inside `room` facing the lamp at
  // `lamp` gets its paint times `light` added as glow, fading to nothing at `range` metres.
  // The renderer has one sun and no point lights; this lights an enclosed space for free.
  MeshKit& BakeLamp(Vector3 lamp, Color light, float range, Bounds room);

  size_t triangleCount() const { return mesh_->triangles.size() / 3; }
  size_t vertexCount() const { return mesh_->vertices.size(); }
  bool empty() const { return mesh_->vertices.empty(); }
  // The mesh built so far; the kit starts a fresh one.
  std::shared_ptr<Mesh> Take();

 private:
  void Add(const Mesh& part, Vector3 at, Quaternion turn, Vector3 scale, Color tint, Color glow);
  void Push(Vector3 p, Vector3 n, Color c, Color glow);
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace kestrel::models
