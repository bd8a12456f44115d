#pragma once
// Internal to the physics module (never included by game code): the Bullet world and the
// records that tie the components to it. Registration, building and stepping live in
// physics_world.cpp, contacts in physics_contacts.cpp, ray queries in physics_queries.cpp.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/contact.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace kestrel {

class WheelCollider;
struct BodyRec;
struct ColliderRec;

// What a Bullet collision object stands for; its user pointer.
struct ObjRef {
  BodyRec* body = nullptr;     // the body it moves with, null for a static collider
  ColliderRec* col = nullptr;  // the one collider it carries; null for a body's own object
};

struct ColliderRec {
  Collider* c = nullptr;
  BodyRec* owner = nullptr;
  bool trigger = false;  // as built
  float volume = 0;      // m^3 of the built shape, weights the automatic centre of mass
  std::unique_ptr<btTriangleMesh> mesh;  // before the shape that reads it
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // own object: static collider or trigger
  ObjRef ref;
  uint64_t version = ~0ull;  // transform version of the own object's last pose
  int layer = 0;
  bool inWorld = false;
  bool dirty = true;
  bool queued = false;
  size_t index = 0;  // in PhysicsWorld::colliders
};

struct Pose {
  Vector3 p;
  Quaternion q;
};

struct BodyRec {
  Rigidbody* rb = nullptr;
  // Shapes before the body, so the body is destroyed first. While a rebuild is pending the body
  // holds only the placeholder (see PhysicsWorld::ReleaseShape).
  std::unique_ptr<btCompoundShape> compound;  // when the shape is not a single collider's
  std::unique_ptr<btSphereShape> placeholder;  // shape of a body without solid colliders
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderRec*> solids;  // compound children in order
  std::vector<ColliderRec*> triggers;
  ObjRef ref;
  Vector3 com;  // local centre of mass used by the current build
  uint64_t version = ~0ull;
  int layer = 0;
  bool inWorld = false;
  bool dirty = true;
  bool queued = false;
  bool hasMovePos = false, hasMoveRot = false;
  Vector3 movePos;
  Quaternion moveRot;
  Pose prev, cur;  // physics poses of the last two steps, for interpolation
  btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};  // velocities before this step's solve
  int groundedWheels = 0;  // wheels on the ground in the last step
  int groundedNext = 0;    // counted during this step
  bool reportedNonFinite = false;  // one error per body, not one per step
  size_t index = 0;  // in PhysicsWorld::bodies
};

struct PhysicsWorld {
  explicit PhysicsWorld(World& w);
  ~PhysicsWorld();

  // --- component registration ---
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void BodyChanged(BodyRec& b);  // shape, mass, kinematic or constraints changed
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderChanged(ColliderRec& r);
  void AddWheel(WheelCollider& w);
  void RemoveWheel(WheelCollider& w);

  // Brings Bullet up to date with registrations; before each step and query.
  void Flush();
  void Step(float dt);
  void ApplyInterpolation(float alpha);
  void BeginFrame();

  // --- queries ---
  // Closest hit; `exclude` is skipped (a wheel's own body).
  bool RayClosest(const btVector3& from, const btVector3& to, int mask, const btCollisionObject* exclude,
                  RaycastHit* hit, const btCollisionObject** hitObject);
  // A wheel's ray from under `body`: every wheel of a body casts near it in the same step, so
  // what lies about the body is looked up once per step and each wheel tests only that.
  bool WheelRay(const btVector3& from, const btVector3& to, int mask, const btCollisionObject* body, RaycastHit* hit,
                const btCollisionObject** hitObject);
  ColliderRec* Resolve(const btCollisionObject* o, int childIndex) const;

  // --- settings ---
  void SetIgnore(int a, int b, bool ignore);
  void SetGravity(const btVector3& g);
  void ApplyBodySettings(BodyRec& b);
  // Continuous collision detection sized from the body's thinnest collider.
  void LockRotation(BodyRec& b);
  void SetContinuous(BodyRec& b);

  World& world;
  std::array<unsigned, 32> matrix{};  // bit j of matrix[i]: layers i and j collide
  btVector3 gravity{0, -9.81f, 0};

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
  std::unique_ptr<btOverlapFilterCallback> filter;

  // Colliders before bodies: bodies use collider shapes, so they are destroyed first.
  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<WheelCollider*> wheels;
  std::vector<ColliderRec*> dirtyColliders;
  std::vector<BodyRec*> dirtyBodies;

 private:
  struct PairKey {
    Collider* a;
    Collider* b;
    bool trigger;
    bool operator<(const PairKey& o) const {
      return a != o.a ? a < o.a : (b != o.b ? b < o.b : trigger < o.trigger);
    }
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
  };
  struct Touch {
    PairKey key;
    const btPersistentManifold* manifold;
    bool swapped;  // manifold body0 is key.b
  };
  enum class Phase { Enter, Stay, Exit };
  struct Event {
    Phase phase;
    PairKey key;
    Collision forA, forB;  // what each side receives (collisions only)
  };

  void RebuildCollider(ColliderRec& r);
  void DetachCollider(ColliderRec& r);
  void RebuildBody(BodyRec& b);
  // Leaves the body out of the world on its placeholder shape, holding no collider's shape.
  void ReleaseShape(BodyRec& b);
  void AddToWorld(BodyRec& b);
  void RemoveFromWorld(BodyRec& b);
  void AddToWorld(ColliderRec& r);
  void RemoveFromWorld(ColliderRec& r);
  void QueueCollider(ColliderRec& r);
  void QueueBody(BodyRec& b);
  void PushTransforms();
  void ApplyDrag(float dt);
  void PullTransforms();
  // Stops and reports any body whose pose, velocity or force is no longer finite.
  void CheckFinite();
  void GatherContacts();
  void FillCollision(Collision& out, const Touch* first, size_t count, bool forA);
  void Deliver();
  void PurgePairs(const Collider* c);

  bool FinishRay(const btCollisionWorld::ClosestRayResultCallback& cb, int childIndex, const btVector3& from,
                 const btVector3& to, RaycastHit* hit, const btCollisionObject** hitObject) const;

  // A triangle of a mesh collider near a body, in the mesh's own frame.
  struct NearTriangle {
    btVector3 v[3];
    int part, index;
  };
  struct NearMesh {
    const btCollisionObject* object;
    std::vector<NearTriangle> triangles;
  };
  struct Nearby {
    btVector3 lo, hi;                        // the box looked in, grown to cover every ray asked
    std::vector<btCollisionObject*> objects;
    std::vector<NearMesh> meshes;            // triangles in the box, gathered when first asked
  };
  // The wheel ray against the triangles of a mesh that lie near the body: what Bullet's own
  // ray test of the mesh does, without walking the mesh's tree for every wheel.
  void RayNearTriangles(Nearby& near, const btCollisionObject* o, const btVector3& from, const btVector3& to,
                        btCollisionWorld::RayResultCallback& cb);
  std::unordered_map<const btCollisionObject*, Nearby> nearby_;  // this step's, by body
  std::vector<Touch> touches_;
  std::vector<PairKey> current_, previous_;
  std::vector<Event> events_;
};

inline bool IsTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}
inline bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// The world's simulation, created on demand.
PhysicsWorld& PhysicsOf(World& w);

}  // namespace kestrel
