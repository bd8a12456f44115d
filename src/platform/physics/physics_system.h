#pragma once
// The physics of one world: owns the simulation, steps it once per fixed step, keeps
// transforms and bodies in step, and delivers contacts after each step. Created on demand
// by the first physics component (or query) of a world, so no set-up is needed.
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace kestrel {

struct PhysicsWorld;  // the simulation itself (physics_world.h, internal)

class PhysicsSystem final : public EngineSystem {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;

  // The world's physics system, added when it has none.
  static PhysicsSystem& Of(World& world);

  // One fixed step: push moved transforms, wheels, simulate once with dt, pull poses back,
  // then contact callbacks.
  void PhysicsStep(float dt) override;
  // Moves interpolated bodies in frames that have no physics step.
  void BeginFrame() override;

  Vector3 gravity() const;
  void setGravity(Vector3 g);
  void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;
  // Layers that collide with `layer` under the collision matrix.
  int CollisionMaskOf(int layer) const;

  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit* hit);
  std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask);

  struct Counts {
    int bodies = 0;
    int staticColliders = 0;
    int wheels = 0;
  };
  Counts counts() const;

  PhysicsWorld& impl() { return *impl_; }

 private:
  std::unique_ptr<PhysicsWorld> impl_;
};

}  // namespace kestrel
