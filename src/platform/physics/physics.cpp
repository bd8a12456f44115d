/*
 * Forwards the free Physics calls to the physics system of the current world and keeps no state of
 * its own. A current world must exist, because its pointer is dereferenced on each call.
 */
#include "platform/physics/physics.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace kestrel {

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

namespace {
PhysicsSystem& Current() { return PhysicsSystem::Of(*World::current()); }
}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
  // Reset before the cast, so a miss leaves a blank hit with a null collider and not the values of
  // an earlier query.
  hit = RaycastHit{};
  return Current().Raycast(origin, direction, maxDistance, layerMask, &hit);
}

// Same query as the overload above, with the hit as the last parameter.
bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit) {
  hit = RaycastHit{};
  return Current().Raycast(origin, direction, maxDistance, layerMask, &hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
  // With a null hit the query only answers yes or no, and FinishRay skips working out the point,
  // normal and distance.
  return Current().Raycast(origin, direction, maxDistance, layerMask, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
  return Current().RaycastAll(origin, direction, maxDistance, layerMask);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  Current().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) { return Current().GetIgnoreLayerCollision(layer1, layer2); }

Vector3 Physics::gravity() { return Current().gravity(); }
void Physics::setGravity(Vector3 g) { Current().setGravity(g); }

}  // namespace kestrel
