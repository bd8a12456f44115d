#pragma once
// Draws every active BlobShadow of its world as one blended mesh, rebuilt each frame after
// the objects have moved. Each shadow is a disc fan: dark centre, a softer ring, a clear rim.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kestrel {

class BlobShadow;
class Mesh;
class World;

class BlobShadowBatch : public Component {
  KESTREL_COMPONENT(BlobShadowBatch)
 public:
  // Metres above the ground the discs float, clear of road paint and skid marks.
  static constexpr float kLift = 0.04f;
  // How far below an object the ground is looked for.
  static constexpr float kReachMetres = 60;

  void Awake() override;
  void LateUpdate() override;
  // Builds the mesh now (the frame's LateUpdate does this too).
  void Rebuild();
  const Mesh& mesh() const;
  // The world's batch, created (as "BlobShadows") when it has none.
  static BlobShadowBatch& Ensure(World& world);

  static void Reflect(Reflector<BlobShadowBatch>&) {}

 private:
  void FindGround(BlobShadow& s);
  void AppendDisc(Mesh& m, const BlobShadow& s);
};

}  // namespace kestrel
