/*
 * Puts the public interface of a world's physics in front of PhysicsWorld, converting between
 * engine and Bullet vectors. Stepping and settings pass straight through, while ray queries are
 * first checked and cut to length, then bring the simulation up to date before they are cast.
 */
#include "platform/physics/physics_system.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace kestrel {

std::vector<RaycastHit> RayAll(PhysicsWorld& pw, const btVector3& from, const btVector3& to, int mask);

namespace {
// Rays longer than this are cut: far enough for any level, short enough for float precision.
constexpr float kMaxRayLength = 1.0e5f;
}  // namespace

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<PhysicsWorld>(world)) {}
// Defined here because the unique_ptr needs the complete PhysicsWorld type to delete it.
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::Of(World& world) {
  if (auto* s = world.GetSystem<PhysicsSystem>()) return *s;
  return world.AddSystem(std::make_unique<PhysicsSystem>(world));
}

void PhysicsSystem::PhysicsStep(float dt) { impl_->Step(dt); }
void PhysicsSystem::BeginFrame() { impl_->BeginFrame(); }

Vector3 PhysicsSystem::gravity() const { return FromBt(impl_->gravity); }
void PhysicsSystem::setGravity(Vector3 g) { impl_->SetGravity(ToBt(g)); }

void PhysicsSystem::IgnoreLayerCollision(int layer1, int layer2, bool ignore) { impl_->SetIgnore(layer1, layer2, ignore); }

bool PhysicsSystem::GetIgnoreLayerCollision(int layer1, int layer2) const {
  // A layer outside 0..31 is reported as not ignored.
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
  // A set bit means the two layers collide, so the answer is inverted.
  return !((impl_->matrix[static_cast<size_t>(layer1)] >> layer2) & 1u);
}

int PhysicsSystem::CollisionMaskOf(int layer) const {
  if (layer < 0 || layer > 31) return 0;
  // Bit 31 is the sign bit, so a layer that collides with all 32 layers gives -1.
  return static_cast<int>(impl_->matrix[static_cast<size_t>(layer)]);
}

namespace {
// Turns origin, direction and distance into end points, or returns false when there is no ray to
// cast. Direction length does not matter: (0, 3, 0) with distance 2 ends 2 above the origin.
bool RayEnds(Vector3 origin, Vector3 direction, float maxDistance, btVector3& from, btVector3& to) {
  Vector3 d = direction.normalized();
  // Written as a negated comparison so that a NaN distance is refused along with zero and negative
  // ones.
  if (d.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
  // Also makes the default infinite distance finite, as an infinite end point could not be used.
  float len = std::min(maxDistance, kMaxRayLength);
  from = ToBt(origin);
  to = ToBt(origin + d * len);
  return true;
}
}  // namespace

bool PhysicsSystem::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit* hit) {
  btVector3 from, to;
  if (!RayEnds(origin, direction, maxDistance, from, to)) return false;
  // Applies pending changes first, so the ray meets colliders as they are now and not as the last
  // step left them.
  impl_->Flush();
  return impl_->RayClosest(from, to, layerMask, nullptr, hit, nullptr);
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
  btVector3 from, to;
  if (!RayEnds(origin, direction, maxDistance, from, to)) return {};
  impl_->Flush();
  return RayAll(*impl_, from, to, layerMask);
}

PhysicsSystem::Counts PhysicsSystem::counts() const {
  Counts c;
  c.bodies = static_cast<int>(impl_->bodies.size());
  for (const auto& r : impl_->colliders)
    if (!r->owner && r->inWorld) ++c.staticColliders;
  c.wheels = static_cast<int>(impl_->wheels.size());
  return c;
}

}  // namespace kestrel
