#pragma once
// One merged, vertex-coloured mesh put together from boxes, panels, roofs and round shapes.
// A whole building is one mesh (one renderer, one static-batch entry) instead of dozens of
// parts: fewer objects to update, and the colours live in the vertices so a plain white
// material batches with every other piece of scenery.
#include <cstddef>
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
  // A box standing on `base` (the centre of its bottom face); the bottom face is left out,
  // nothing ever sees it.
  void Box(Vector3 base, Vector3 size, Color c, Color glow = Color::black());
  // A flat rectangle on a vertical plane facing `side`, centred on `centre`.
  void Panel(Vector3 centre, float width, float height, Side side, Color c, Color glow = Color::black());
  // A flat rectangle facing up, centred on `centre`.
  void Flat(Vector3 centre, float sizeX, float sizeZ, Color c);
  // A pitched roof on a box footprint: two slopes and two gable ends, ridge along X or Z.
  void Gable(Vector3 base, Vector3 size, bool ridgeAlongX, Color roof, Color ends);
  // A vertical cylinder standing on `base`, sides and top only.
  void Cylinder(Vector3 base, float radius, float height, int segments, Color c);
  // A cone (or, with 4 segments, a pyramid) standing on `base`.
  void Cone(Vector3 base, float radius, float height, int segments, Color c);
  // A half cylinder lying along Z (a hangar or a barrel roof) standing on `base`.
  void Vault(Vector3 base, float width, float length, float rise, int segments, Color c);
  // Any quad; the corners' winding is fixed up so the face looks along `outward`.
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward, Color col, Color glow = Color::black());
  void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward, Color col);

  size_t vertexCount() const { return mesh_->vertices.size(); }
  bool empty() const { return mesh_->vertices.empty(); }
  // The finished mesh; the kit starts over empty.
  std::shared_ptr<Mesh> Take();

 private:
  void Push(Vector3 p, Vector3 n, Color c, Color glow);
  std::shared_ptr<Mesh> mesh_;
  bool glows_ = false;  // the emissions array exists only once something glows
};

}  // namespace kestrel::models
