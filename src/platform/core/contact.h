#pragma once
// What a contact callback receives. The physics layer fills these in after each step.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace kestrel {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
  Vector3 point;
  Vector3 normal;  // points towards the receiving object
  float separation = 0;
};

struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other body, null when static
  GameObject* gameObject = nullptr;  // the other collider's object
  Transform* transform = nullptr;
  Vector3 relativeVelocity;
  std::vector<ContactPoint> contacts;
};

}  // namespace kestrel
