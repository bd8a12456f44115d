#pragma once
// Scene queries and world settings of the current world's physics, in the engine's usual
// spelling. Each call creates the physics system of the current world when it has none.
#include <vector>

#include "platform/core/math.h"

namespace kestrel {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// What a ray hit. The pointers are valid for the frame of the query only.
struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, null for a static one
  GameObject* gameObject() const;  // the collider's object
  Transform* transform() const;
};

namespace Physics {
inline constexpr int AllLayers = -1;
// Every layer but "Ignore Raycast" (2).
inline constexpr int DefaultRaycastLayers = ~(1 << 2);

// First hit along the ray within maxDistance on the layers of layerMask; triggers are never hit.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
             int layerMask = DefaultRaycastLayers);
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit);
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
             int layerMask = DefaultRaycastLayers);
// Every hit along the ray, nearest first.
std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                   int layerMask = DefaultRaycastLayers);

// The collision matrix; applies to bodies that already exist too.
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);

Vector3 gravity();
void setGravity(Vector3 g);
}  // namespace Physics

}  // namespace kestrel
