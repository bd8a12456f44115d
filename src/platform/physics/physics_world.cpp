/*
 * Keeps a Bullet dynamics world in step with the game's physics components. Registration creates
 * or drops records and queues them, and Flush later turns queued colliders, then bodies, into
 * shapes and Bullet objects. Step runs in a fixed order: flush, push game poses in, drag, wheels,
 * solve, pull poses out, contacts, interpolation. Transform version numbers tell a pose written
 * here from one written by game code. A shape may be freed or swapped only after the object using
 * it has left the Bullet world.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/wheel_collider.h"

namespace kestrel {

namespace {

// Which pairs the broadphase keeps: the layer matrix, never two parts of one body, and only
// pairs that can move or raise a trigger (as the usual engines do).
struct PairFilter final : btOverlapFilterCallback {
  // Points at the live matrix of PhysicsWorld, so SetIgnore needs no new filter, only a fresh test
  // of the pairs already formed.
  const std::array<unsigned, 32>* matrix;
  explicit PairFilter(const std::array<unsigned, 32>* m) : matrix(m) {}
  // Bullet asks this when two bounds begin to overlap and then keeps the pair. A later change of
  // layer, trigger or kinematic state therefore counts only once the object has left the world and
  // entered again.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const int l0 = o0->getUserIndex2(), l1 = o1->getUserIndex2();
    // Row l0, bit l1: layers 3 and 5 test bit 5 of matrix[3]. One lookup is enough because
    // SetIgnore writes both halves of the matrix.
    if (!(((*matrix)[static_cast<size_t>(l0)] >> l1) & 1u)) return false;
    auto* r0 = static_cast<const ObjRef*>(o0->getUserPointer());
    auto* r1 = static_cast<const ObjRef*>(o1->getUserPointer());
    // The null test matters: two static colliders both have a null body, yet are not parts of one
    // body.
    if (r0->body && r0->body == r1->body) return false;
    const bool trig0 = r0->col && r0->col->trigger, trig1 = r1->col && r1->col->trigger;
    // A trigger pair needs a body on at least one side, and a kinematic one will do.
    if (trig0 || trig1) return r0->body || r1->body;
    // An object without a collider is a body's own, so its body is not null here. With no solids
    // it holds only the placeholder, which must touch nothing.
    if (!r0->col && r0->body->solids.empty()) return false;
    if (!r1->col && r1->body->solids.empty()) return false;
    const bool dyn0 = r0->body && !r0->body->rb->isKinematic();
    const bool dyn1 = r1->body && !r1->body->rb->isKinematic();
    return dyn0 || dyn1;
  }
};

// Scale is left out, since a Bullet pose is only rotation and position; RebuildCollider builds it
// into the shapes instead.
btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

Vector3 AbsScale(const Transform& t) {
  Vector3 s = t.lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

}  // namespace

PhysicsWorld& PhysicsOf(World& w) { return PhysicsSystem::Of(w).impl(); }

PhysicsWorld::PhysicsWorld(World& w) : world(w) {
  // Every bit set: all layers collide with each other until SetIgnore clears a pair.
  matrix.fill(~0u);
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                       config.get());
  dynamics->setGravity(gravity);
  // Static bodies keep their bounds; the ones we move update their own.
  dynamics->setForceUpdateAllAabbs(false);
  filter = std::make_unique<PairFilter>(&matrix);
  dynamics->getPairCache()->setOverlapFilterCallback(filter.get());
}

// The components can outlive this world, so their links back to it are cleared. Objects must leave
// the Bullet world here, because the records are destroyed before the dynamics member is.
PhysicsWorld::~PhysicsWorld() {
  for (auto& w : wheels) w->system_ = nullptr, w->slot_ = -1;
  for (auto& c : colliders) {
    RemoveFromWorld(*c);
    c->c->rec_ = nullptr;
    c->c->system_ = nullptr;
  }
  for (auto& b : bodies) {
    RemoveFromWorld(*b);
    b->rb->rec_ = nullptr;
    b->rb->system_ = nullptr;
  }
}

// ------------------------------------------------------------------ registration

void PhysicsWorld::QueueCollider(ColliderRec& r) {
  // dirty says the build is out of date, queued says the pointer is already in the list. Several
  // changes before a Flush thus cost one rebuild and leave no duplicate entry.
  r.dirty = true;
  if (!r.queued) {
    r.queued = true;
    dirtyColliders.push_back(&r);
  }
}

void PhysicsWorld::QueueBody(BodyRec& b) {
  b.dirty = true;
  if (!b.queued) {
    b.queued = true;
    dirtyBodies.push_back(&b);
  }
}

// Makes the record and a Bullet body on the placeholder shape, but does not enter it into the
// world; RebuildBody does that at the next Flush. A second call for the same component does
// nothing.
void PhysicsWorld::AddBody(Rigidbody& rb) {
  if (rb.rec_) return;
  auto rec = std::make_unique<BodyRec>();
  BodyRec& b = *rec;
  b.rb = &rb;
  b.ref.body = &b;
  b.placeholder = std::make_unique<btSphereShape>(0.05f);
  // There is no motion state: PushTransforms and PullTransforms copy poses in and out themselves.
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, b.placeholder.get());
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b.ref);
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // RemoveBody stores these velocities, so a body taken out and added again keeps its motion.
  b.body->setLinearVelocity(ToBt(rb.pendingVelocity_));
  b.body->setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
  b.body->setSleepingThresholds(0.05f, 0.05f);
  b.index = bodies.size();
  rb.rec_ = &b;
  bodies.push_back(std::move(rec));
  QueueBody(b);
  // Colliders below now belong to this body, unless a nearer body claims them.
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>())
    if (c->rec_) QueueCollider(*c->rec_);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  BodyRec* b = rb.rec_;
  if (!b) return;
  RemoveFromWorld(*b);
  // A copy, because DetachCollider erases from both lists during the loop.
  std::vector<ColliderRec*> owned = b->solids;
  owned.insert(owned.end(), b->triggers.begin(), b->triggers.end());
  for (ColliderRec* c : owned) {
    DetachCollider(*c);
    // At the next Flush the collider finds another body above it or becomes static.
    QueueCollider(*c);
  }
  // This must follow the loop: DetachCollider queues the owner again, and Flush would then use a
  // freed record.
  std::erase(dirtyBodies, b);
  Vector3 v = FromBt(b->body->getLinearVelocity()), w = FromBt(b->body->getAngularVelocity());
  rb.pendingVelocity_ = v;
  rb.pendingAngularVelocity_ = w;
  rb.rec_ = nullptr;
  // Swap with the last and pop, so removal moves one record: taking slot 1 of 4 puts the record
  // from slot 3 into slot 1, and its index must follow.
  size_t i = b->index;
  std::swap(bodies[i], bodies.back());
  bodies[i]->index = i;
  bodies.pop_back();
}

void PhysicsWorld::BodyChanged(BodyRec& b) { QueueBody(b); }

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.rec_) return;
  // Records live on the heap, so pointers to them in components, ObjRefs and queues survive growth
  // and swaps of the vector.
  auto rec = std::make_unique<ColliderRec>();
  rec->c = &c;
  rec->ref.col = rec.get();
  rec->index = colliders.size();
  c.rec_ = rec.get();
  QueueCollider(*rec);
  colliders.push_back(std::move(rec));
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  ColliderRec* r = c.rec_;
  if (!r) return;
  // Comes first, because the shape is freed with the record at the end, and a body or the Bullet
  // world may still be using it.
  DetachCollider(*r);
  std::erase(dirtyColliders, r);
  PurgePairs(&c);
  c.rec_ = nullptr;
  size_t i = r->index;
  std::swap(colliders[i], colliders.back());
  colliders[i]->index = i;
  colliders.pop_back();
}

void PhysicsWorld::ColliderChanged(ColliderRec& r) { QueueCollider(r); }

void PhysicsWorld::AddWheel(WheelCollider& w) {
  if (w.slot_ >= 0) return;
  w.slot_ = static_cast<int>(wheels.size());
  wheels.push_back(&w);
}

void PhysicsWorld::RemoveWheel(WheelCollider& w) {
  if (w.slot_ < 0) return;
  size_t i = static_cast<size_t>(w.slot_);
  std::swap(wheels[i], wheels.back());
  wheels[i]->slot_ = static_cast<int>(i);
  wheels.pop_back();
  // Cleared last: if w was itself the last wheel, the swap step has just written its slot again.
  w.slot_ = -1;
}

// Takes the collider's own object out of the world and unties it from its body, which is queued
// for a rebuild without it. The shape itself is kept. Both lists are searched, so the caller need
// not know which one holds it.
void PhysicsWorld::DetachCollider(ColliderRec& r) {
  RemoveFromWorld(r);
  if (r.owner) {
    std::erase(r.owner->solids, &r);
    std::erase(r.owner->triggers, &r);
    // The collider's shape may be freed before the body is rebuilt.
    ReleaseShape(*r.owner);
    QueueBody(*r.owner);
    r.owner = nullptr;
    r.ref.body = nullptr;
  }
}

void PhysicsWorld::ReleaseShape(BodyRec& b) {
  // Out of the world first, so Bullet drops the pairs and algorithms made for the old shape.
  RemoveFromWorld(b);
  b.body->setCollisionShape(b.placeholder.get());
  // Only after the body has switched to the placeholder, or it would point at a freed compound.
  // Shapes of single colliders belong to their records and are not freed here.
  b.compound.reset();
}

// ------------------------------------------------------------------ building

void PhysicsWorld::Flush() {
  // Colliders first: they decide which bodies need a new shape.
  while (!dirtyColliders.empty()) {
    ColliderRec* r = dirtyColliders.back();
    dirtyColliders.pop_back();
    // Cleared before the rebuild, so that a change arriving during it can queue the record again.
    r->queued = false;
    if (r->dirty) RebuildCollider(*r);
  }
  while (!dirtyBodies.empty()) {
    BodyRec* b = dirtyBodies.back();
    dirtyBodies.pop_back();
    b->queued = false;
    if (b->dirty) RebuildBody(*b);
  }
}

void PhysicsWorld::RebuildCollider(ColliderRec& r) {
  r.dirty = false;
  // Must come before the shape is reset below: a body may still be using it, directly or inside
  // its compound.
  DetachCollider(r);
  Collider& c = *r.c;
  const Transform& t = c.transform();

  // The nearest body in the simulation at or above this collider.
  BodyRec* owner = nullptr;
  // A Rigidbody without a record does not end the search; the walk goes on to the parents.
  for (const Transform* p = &t; p && !owner; p = p->parent())
    if (Rigidbody* rb = p->gameObject().GetComponent<Rigidbody>()) owner = rb->rec_;

  Vector3 s = AbsScale(t);
  // The shape goes before the mesh it reads its triangles from.
  r.shape.reset();
  r.mesh.reset();
  // Stays 0 for a mesh, which therefore has no say in the automatic centre of mass.
  r.volume = 0;
  switch (c.shapeKind()) {
    case ColliderShape::Box: {
      // Bullet takes half extents: size (2, 1, 1) at scale (3, 1, 1) gives (3, 0.5, 0.5), and a
      // volume of 8 * 0.75 = 6.
      Vector3 e = Vector3::Scale(static_cast<BoxCollider&>(c).size(), s) * 0.5f;
      // Keeps a flat or zero-sized box from having no thickness and no volume.
      e = Vector3::Max(e, {0.001f, 0.001f, 0.001f});
      r.shape = std::make_unique<btBoxShape>(ToBt(e));
      r.volume = 8 * e.x * e.y * e.z;
      break;
    }
    case ColliderShape::Sphere: {
      // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 2, 1)
      // becomes 1.
      float rad = std::max(0.001f, static_cast<SphereCollider&>(c).radius() * std::max({s.x, s.y, s.z}));
      r.shape = std::make_unique<btSphereShape>(rad);
      r.volume = 4.18879f * rad * rad * rad;
      break;
    }
    case ColliderShape::Capsule: {
      auto& cap = static_cast<CapsuleCollider&>(c);
      int axis = std::clamp(cap.direction(), 0, 2);
      float along = s[axis];
      // The two axes other than the capsule's own, wrapping round: for axis 2 they are 0 and 1.
      float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      float rad = std::max(0.001f, cap.radius() * across);
      // Bullet's height leaves out the round caps: height 2 and radius 0.5 give a cylinder of 1. A
      // height below twice the radius clamps to 0, which leaves a sphere.
      float cyl = std::max(0.0f, cap.height() * along - 2 * rad);
      if (axis == 0) r.shape = std::make_unique<btCapsuleShapeX>(rad, cyl);
      else if (axis == 1) r.shape = std::make_unique<btCapsuleShape>(rad, cyl);
      else r.shape = std::make_unique<btCapsuleShapeZ>(rad, cyl);
      r.volume = 3.14159f * rad * rad * (cyl + 4.0f / 3.0f * rad);
      break;
    }
    case ColliderShape::Mesh: {
      auto& mc = static_cast<MeshCollider&>(c);
      if (const char* err = mc.MeshError()) {
        LogError("MeshCollider on \"" + c.gameObject().name() + "\": " + err);
        // Leaves the shape null, so the collider ends up with no owner and no object in the world.
        break;
      }
      if (owner && !owner->rb->isKinematic()) {
        LogError("MeshCollider on \"" + c.gameObject().name() +
                 "\": triangle meshes cannot move with a dynamic body; it is left out");
        owner = nullptr;
        break;
      }
      r.mesh = std::make_unique<btTriangleMesh>();
      const auto& v = mc.vertices();
      const auto& idx = mc.indices();
      // A trailing incomplete triangle is ignored: 7 indices give two triangles.
      for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        auto at = [&](int k) { return ToBt(Vector3::Scale(v[static_cast<size_t>(k)], s)); };
        r.mesh->addTriangle(at(idx[i]), at(idx[i + 1]), at(idx[i + 2]));
      }
      r.shape = std::make_unique<btBvhTriangleMeshShape>(r.mesh.get(), true);
      break;
    }
  }
  if (!r.shape) return;  // refused: collides with nothing
  r.trigger = c.isTrigger();
  r.layer = c.gameObject().layer();
  r.owner = owner;
  r.ref.body = owner;
  // A solid collider of a body gets no object of its own; RebuildBody makes its shape part of the
  // body's.
  if (owner && !r.trigger) {
    owner->solids.push_back(&r);
    QueueBody(*owner);
    return;
  }
  if (owner) owner->triggers.push_back(&r);
  // Its own object: a static collider or a trigger.
  if (!r.object) r.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *r.object;
  o.setCollisionShape(r.shape.get());
  o.setUserPointer(&r.ref);
  // The object is reused across rebuilds, so the flags of its former role are cleared before the
  // new ones are set.
  int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (owner) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // Bullet skips a pair when both objects sleep, so a trigger carried by a body is kept awake.
    o.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  }
  o.setCollisionFlags(flags);
  AddToWorld(r);
}

void PhysicsWorld::AddToWorld(ColliderRec& r) {
  // A collider that was never given its own object has nothing to add.
  if (r.inWorld || !r.object) return;
  const Transform& t = r.c->transform();
  btTransform pose = PoseOf(t);
  // The object's origin is the collider's centre in world space, not the transform's position.
  pose.setOrigin(ToBt(t.TransformPoint(r.c->center())));
  r.object->setWorldTransform(pose);
  r.object->setInterpolationWorldTransform(pose);
  // Index 2 holds the layer number PairFilter reads. Index 3 holds layers as a bit mask, so layer
  // 3 gives 8.
  r.object->setUserIndex2(r.layer);
  r.object->setUserIndex3(static_cast<int>(1u << r.layer));
  // Marks this pose as already taken over, so PushTransforms leaves the object alone until the
  // transform changes again.
  r.version = t.version();
  dynamics->addCollisionObject(r.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // A static object that stays awake has its bounds recomputed every step and keeps the
  // broadphase from settling it into its tree of fixed objects: the largest fixed cost of a
  // step in a level. So it sleeps, as Bullet's own static bodies do, once its bounds have the
  // contact margin a step would give them (a ray grazing its edge still finds it); ours that
  // move update their bounds themselves (PushTransforms).
  if (r.object->isStaticObject()) {
    dynamics->updateSingleAabb(r.object.get());
    r.object->setActivationState(ISLAND_SLEEPING);
  }
  r.inWorld = true;
}

void PhysicsWorld::RemoveFromWorld(ColliderRec& r) {
  if (!r.inWorld) return;
  dynamics->removeCollisionObject(r.object.get());
  r.inWorld = false;
}

// Rebuilds the body's shape from its solids about the centre of mass, then its layers, pose and
// settings, and enters it into the world. Flush calls it after the colliders, when the solids list
// is complete.
void PhysicsWorld::RebuildBody(BodyRec& b) {
  b.dirty = false;
  ReleaseShape(b);
  Rigidbody& rb = *b.rb;
  const Transform& t = rb.transform();
  Quaternion inv = Quaternion::Inverse(t.rotation());
  Vector3 origin = t.position();

  struct Part {
    ColliderRec* r;
    Vector3 pos;
    Quaternion rot;
  };
  std::vector<Part> parts;
  parts.reserve(b.solids.size());
  Vector3 weighted;
  float volume = 0;
  for (ColliderRec* r : b.solids) {
    const Transform& ct = r->c->transform();
    // The part's place in the body's frame, with only rotation and position undone, because scale
    // is already in the shapes. For an unrotated body at x = 10, a collider centred at x = 12 sits
    // at 2.
    Part p{r, inv * (ct.TransformPoint(r->c->center()) - origin), (inv * ct.rotation()).normalized()};
    weighted += p.pos * r->volume;
    volume += r->volume;
    parts.push_back(p);
  }
  // A centre set by the game wins. Otherwise it is the volume-weighted mean: volume 1 at x = 0 and
  // volume 3 at x = 4 give 3. With no volume it is the body's origin.
  Vector3 com = rb.comSet_ ? rb.com_ : (volume > 0 ? weighted / volume : Vector3{});
  b.com = com;

  btCollisionShape* shape = b.placeholder.get();
  // A lone collider centred on the centre of mass and not turned needs no compound. Both w = 1 and
  // w = -1 mean no rotation, hence the double fabs.
  const bool single = parts.size() == 1 && (parts[0].pos - com).sqrMagnitude() < 1e-10f &&
                      std::fabs(std::fabs(parts[0].rot.w) - 1) < 1e-6f;
  if (single) {
    shape = parts[0].r->shape.get();
  } else if (!parts.empty()) {
    b.compound = std::make_unique<btCompoundShape>(parts.size() > 8, static_cast<int>(parts.size()));
    // Child k must be solids[k], since Resolve turns a child index back into a collider that way.
    // Subtracting com puts the centre of mass at the shape's origin, where Bullet expects it.
    for (const Part& p : parts) b.compound->addChildShape(btTransform(ToBt(p.rot), ToBt(p.pos - com)), p.r->shape.get());
    shape = b.compound.get();
  }
  b.body->setCollisionShape(shape);
  int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (parts.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  b.body->setCollisionFlags(flags);

  // The mask joins the body's layer with those of its colliders: layers 2 and 5 give 4 + 32 = 36.
  // Pair filtering uses only the body's own layer from index 2.
  unsigned layerBits = 1u << rb.gameObject().layer();
  for (ColliderRec* r : b.solids) layerBits |= 1u << r->layer;
  b.layer = rb.gameObject().layer();
  b.body->setUserIndex2(b.layer);
  b.body->setUserIndex3(static_cast<int>(layerBits));

  btTransform pose = PoseOf(t);
  // Bullet's body origin is the centre of mass, so com is turned and moved into the world.
  pose.setOrigin(pose(ToBt(com)));
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  b.version = t.version();
  // Both poses are equal, so interpolation does not blend from a place before the rebuild.
  b.cur = b.prev = {t.position(), t.rotation()};
  // Needs the final shape for the inertia and dirty already cleared, or it returns at once. It
  // runs before entry so that Bullet adds the body with its final mass and flags.
  ApplyBodySettings(b);
  AddToWorld(b);
}

void PhysicsWorld::ApplyBodySettings(BodyRec& b) {
  // A rebuild is pending: its shape is not final yet, and the rebuild applies every setting.
  if (b.dirty) return;
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  int flags = body.getCollisionFlags();
  if (rb.isKinematic_) {
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Bullet reads zero mass as infinite: contacts cannot push a kinematic body.
    body.setMassProps(0, btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = body.getCollisionShape();
    if (shape == b.placeholder.get()) {
      // 2/5 * m * 0.5^2 = 0.1 * m, so mass 10 gives 1. The placeholder's own radius of 0.05 would
      // give a hundredth of that, and a small torque would spin the body wildly.
      float i = 0.1f * rb.mass_;  // a solid ball of 0.5 m radius
      inertia.setValue(i, i, i);
    } else {
      shape->calculateLocalInertia(rb.mass_, inertia);
    }
    body.setMassProps(rb.mass_, inertia);
    // A plain state change does not undo DISABLE_DEACTIVATION, so a body that was kinematic must
    // be forced back before it can sleep again.
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  SetContinuous(b);
  int c = rb.constraints_;
  using namespace RigidbodyConstraints;
  // Position freezes act along the world axes; a factor of 0 takes away all motion along that
  // axis.
  body.setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
  // Rotation freezes act about the body's own axes, as an infinite inertia about each. A
  // per-world-axis factor would not do: with an uneven inertia turned by the body's yaw the
  // solver's effective mass at a contact can fall to zero, and one touch flings the body away.
  body.setAngularFactor(btVector3(1, 1, 1));
  if (!rb.isKinematic_) {
    // setMassProps has just computed these afresh, so an axis that is no longer frozen gets its
    // inertia back.
    btVector3 inv = body.getInvInertiaDiagLocal();
    if (c & FreezeRotationX) inv.setX(0);
    if (c & FreezeRotationY) inv.setY(0);
    if (c & FreezeRotationZ) inv.setZ(0);
    body.setInvInertiaDiagLocal(inv);
  }
  // The implicit gyroscopic term would turn a frozen body about its frozen axes.
  body.setFlags((c & FreezeRotation) ? 0 : BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  // Carries the changed local inertia into the world-space tensor the solver uses.
  body.updateInertiaTensor();
  LockRotation(b);
  body.setGravity(rb.useGravity_ ? gravity : btVector3(0, 0, 0));
  body.setDamping(0, 0);  // our own drag, in the engine's form
}

// Turns the spin into the body's frame, clears the frozen axes and turns it back. For a body yawed
// 90 degrees about y, a world spin of (0, 0, -2) lies wholly about local x, so FreezeRotationX
// removes it.
void PhysicsWorld::LockRotation(BodyRec& b) {
  const int c = b.rb->constraints_ & RigidbodyConstraints::FreezeRotation;
  if (!c || b.rb->isKinematic_) return;
  btRigidBody& body = *b.body;
  const btMatrix3x3& basis = body.getWorldTransform().getBasis();
  btVector3 local = basis.transpose() * body.getAngularVelocity();
  using namespace RigidbodyConstraints;
  if (c & FreezeRotationX) local.setX(0);
  if (c & FreezeRotationY) local.setY(0);
  if (c & FreezeRotationZ) local.setZ(0);
  body.setAngularVelocity(basis * local);
}

namespace {
// Half of the smallest extent of a shape's local bounds.
float SmallestHalfExtent(const btCollisionShape& shape) {
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * 0.5f;
  return std::min({half.x(), half.y(), half.z()});
}
}  // namespace

void PhysicsWorld::SetContinuous(BodyRec& b) {
  // A dynamic body that moves more than half its thinnest part in one step is swept, so fast
  // bodies cannot pass through thin ground or walls between two steps.
  float half = 0;
  if (!b.rb->isKinematic_ && !b.solids.empty()) {
    half = std::numeric_limits<float>::max();
    // Measured per collider, because the bounds of the whole body would hide a thin part. A plate
    // 0.1 thick gives 0.05, so the body is swept once it moves more than that in a step.
    for (const ColliderRec* r : b.solids) half = std::min(half, SmallestHalfExtent(*r->shape));
    // Zero turns sweeping off in Bullet. Written as a negation so that a NaN extent ends up here
    // too.
    if (!(half > 0.001f)) half = 0;
  }
  b.body->setCcdMotionThreshold(half);
  // The swept sphere sits inside the thinnest part, so it never touches what the body rests on.
  b.body->setCcdSweptSphereRadius(half * 0.8f);
}

void PhysicsWorld::AddToWorld(BodyRec& b) {
  if (b.inWorld) return;
  dynamics->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // Entering the world can give the body the world's gravity, so the body's own choice is written
  // again after each entry.
  b.body->setGravity(b.rb->useGravity_ ? gravity : btVector3(0, 0, 0));
  b.inWorld = true;
}

void PhysicsWorld::RemoveFromWorld(BodyRec& b) {
  if (!b.inWorld) return;
  dynamics->removeRigidBody(b.body.get());
  b.inWorld = false;
}

// ------------------------------------------------------------------ settings

void PhysicsWorld::SetIgnore(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    LogError("IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " + std::to_string(b));
    return;
  }
  // Comparing row a is enough, as both rows change together: ignoring 2 and 5 clears bit 5 of row
  // 2 and bit 2 of row 5. If nothing changed, no object has to re-enter.
  unsigned before = matrix[static_cast<size_t>(a)];
  if (ignore) {
    matrix[static_cast<size_t>(a)] &= ~(1u << b);
    matrix[static_cast<size_t>(b)] &= ~(1u << a);
  } else {
    matrix[static_cast<size_t>(a)] |= 1u << b;
    matrix[static_cast<size_t>(b)] |= 1u << a;
  }
  if (before == matrix[static_cast<size_t>(a)]) return;
  // Re-enter the objects of both layers so existing pairs follow the new matrix.
  auto onLayer = [&](int l) { return l == a || l == b; };
  for (auto& body : bodies)
    if (body->inWorld && onLayer(body->layer)) {
      RemoveFromWorld(*body);
      AddToWorld(*body);
    }
  for (auto& c : colliders)
    if (c->inWorld && onLayer(c->layer)) {
      RemoveFromWorld(*c);
      AddToWorld(*c);
    }
}

void PhysicsWorld::SetGravity(const btVector3& g) {
  gravity = g;
  dynamics->setGravity(g);
  for (auto& b : bodies)
    if (b->rb->useGravity_) {
      b->body->setGravity(g);
      // A sleeping body would go on hanging or resting under the old gravity.
      b->body->activate();
    }
}

// ------------------------------------------------------------------ stepping

void PhysicsWorld::PushTransforms() {
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    // The count from the last step is published and a new one begun, even for a body out of the
    // world.
    b.groundedWheels = b.groundedNext;
    b.groundedNext = 0;
    if (!b.inWorld) continue;
    Transform& t = b.rb->transform();
    if (t.gameObject().layer() != b.layer) {
      // Layer changed by game code: re-enter with the new filter.
      RemoveFromWorld(b);
      b.layer = t.gameObject().layer();
      b.body->setUserIndex2(b.layer);
      b.body->setUserIndex3(b.body->getUserIndex3() | static_cast<int>(1u << b.layer));
      AddToWorld(b);
    }
    const bool kinematic = b.rb->isKinematic_;
    // A requested move wins over a pose written to the transform; the half not requested comes
    // from the transform.
    if (b.hasMovePos || b.hasMoveRot) {
      Vector3 p = b.hasMovePos ? b.movePos : t.position();
      Quaternion q = b.hasMoveRot ? b.moveRot.normalized() : t.rotation();
      b.hasMovePos = b.hasMoveRot = false;
      t.SetPositionAndRotation(p, q);
      btTransform pose(ToBt(q), ToBt(p));
      pose.setOrigin(pose(ToBt(b.com)));
      b.body->setWorldTransform(pose);
      // Bullet derives a kinematic body's velocity from the gap between these two transforms, so
      // the old one is kept for it. For a dynamic body they are made equal, and the jump adds no
      // speed.
      if (!kinematic) b.body->setInterpolationWorldTransform(pose);
      b.body->activate();
      // Read after the write above, or the next step would take this move for one made by game
      // code.
      b.version = t.version();
      b.prev = b.cur = {p, q};
      continue;
    }
    uint64_t v = t.version();
    if (v == b.version) continue;
    // Moved by game code: a teleport for a dynamic body, a sweep for a kinematic one.
    btTransform pose = PoseOf(t);
    pose.setOrigin(pose(ToBt(b.com)));
    b.body->setWorldTransform(pose);
    if (!kinematic) b.body->setInterpolationWorldTransform(pose);
    b.body->activate();
    b.version = v;
    b.prev = b.cur = {t.position(), t.rotation()};
  }
  for (auto& cp : colliders) {
    ColliderRec& r = *cp;
    // Solid parts of a body are not in the world themselves; they move with the body.
    if (!r.inWorld) continue;
    const Transform& t = r.c->transform();
    if (t.gameObject().layer() != r.layer) {
      RemoveFromWorld(r);
      r.layer = t.gameObject().layer();
      AddToWorld(r);
      // AddToWorld has already written the current pose and version.
      continue;
    }
    uint64_t v = t.version();
    if (v == r.version) continue;
    btTransform pose = PoseOf(t);
    pose.setOrigin(ToBt(t.TransformPoint(r.c->center())));
    r.object->setWorldTransform(pose);
    r.version = v;
    // The world does not refresh the bounds of sleeping objects, so without this pairs and rays
    // would still find a static collider in its old place.
    dynamics->updateSingleAabb(r.object.get());
  }
}

void PhysicsWorld::ApplyDrag(float dt) {
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    // Saved before drag and for every body, including those the next line skips.
    b.preLinear = b.body->getLinearVelocity();
    b.preAngular = b.body->getAngularVelocity();
    if (!b.inWorld || b.rb->isKinematic_ || !b.body->isActive()) continue;
    // Dividing cannot reverse the motion however large the drag: speed 10 with drag 100 and dt
    // 0.02 gives 10 / 3 = 3.33, where 10 * (1 - 2) would give -10.
    if (b.rb->drag_ > 0) b.body->setLinearVelocity(b.body->getLinearVelocity() / (1 + b.rb->drag_ * dt));
    if (b.rb->angularDrag_ > 0)
      b.body->setAngularVelocity(b.body->getAngularVelocity() / (1 + b.rb->angularDrag_ * dt));
  }
}

void PhysicsWorld::CheckFinite() {
  // A non-finite state must never reach the broadphase (it corrupts the tree for everyone), so
  // a body that got one is stopped where it last was sane, and reported once.
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    if (!b.inWorld || b.rb->isKinematic_) continue;
    btRigidBody& body = *b.body;
    const btTransform& tr = body.getWorldTransform();
    const bool poseOk = Finite(tr.getOrigin()) && Finite(tr.getBasis()[0]) && Finite(tr.getBasis()[1]) &&
                        Finite(tr.getBasis()[2]);
    // Forces are checked too, because a bad one would spoil the velocity in the coming solve.
    if (poseOk && Finite(body.getLinearVelocity()) && Finite(body.getAngularVelocity()) &&
        Finite(body.getTotalForce()) && Finite(body.getTotalTorque()))
      continue;
    if (!b.reportedNonFinite) {
      b.reportedNonFinite = true;
      LogError("Rigidbody on \"" + b.rb->gameObject().name() +
               "\": its motion became non-finite; velocities reset" + (poseOk ? "" : " and pose restored"));
    }
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    b.preLinear = b.preAngular = btVector3(0, 0, 0);
    if (!poseOk) {
      // cur is the pose of the last step, rebuild or teleport, kept as the transform's position,
      // so com is applied again.
      btTransform pose(ToBt(b.cur.q), ToBt(b.cur.p));
      pose.setOrigin(pose(ToBt(b.com)));
      body.setWorldTransform(pose);
      body.setInterpolationWorldTransform(pose);
    }
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  }
}

void PhysicsWorld::PullTransforms() {
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    if (!b.inWorld || b.rb->isKinematic_ || !b.body->isActive()) continue;
    const btTransform& w = b.body->getWorldTransform();
    Quaternion q = FromBt(w.getRotation());
    // Undoes the centre-of-mass offset: unrotated, with com (0, -0.5, 0), a Bullet origin at y =
    // 1.5 puts the transform at y = 2.
    Vector3 p = FromBt(w.getOrigin() - w.getBasis() * ToBt(b.com));
    Transform& t = b.rb->transform();
    t.SetPositionAndRotation(p, q);
    // Taken after the write, so PushTransforms does not send this pose back as a teleport.
    b.version = t.version();
    b.prev = b.cur;
    b.cur = {p, q};
  }
}

void PhysicsWorld::ApplyInterpolation(float alpha) {
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    if (!b.inWorld || b.rb->interpolation_ != RigidbodyInterpolation::Interpolate || b.rb->isKinematic_) continue;
    Transform& t = b.rb->transform();
    if (t.version() != b.version) continue;  // moved by game code since the step: leave it
    // The shown pose trails the simulation by up to a step: prev at x = 1, cur at x = 2 and alpha
    // 0.25 show 1.25. Bullet's own pose is not touched.
    t.SetPositionAndRotation(Vector3::LerpUnclamped(b.prev.p, b.cur.p, alpha), Quaternion::Lerp(b.prev.q, b.cur.q, alpha));
    // Keeps the blended pose from being pushed into Bullet at the next step.
    b.version = t.version();
  }
}

void PhysicsWorld::BeginFrame() {
  // Blends only when the next step lies beyond the current time; otherwise Step does it. With
  // fixedTime 1.00, a step of 0.02 and time 1.005, alpha is 0.25. The 1e-9 absorbs rounding.
  const TimeState& ts = world.time();
  // Frames with no step due still move interpolated bodies along.
  if (ts.timeScale > 0 && ts.fixedTime + ts.fixedDeltaTime > ts.time + 1e-9)
    ApplyInterpolation(static_cast<float>((ts.time - ts.fixedTime) / ts.fixedDeltaTime));
}

void PhysicsWorld::Step(float dt) {
  if (dt <= 0) return;
  Flush();
  PushTransforms();
  ApplyDrag(dt);
  // Holds pointers to objects and bounds found in the last step, which may have moved or gone
  // since.
  nearby_.clear();
  for (size_t i = 0; i < wheels.size(); ++i) wheels[i]->Simulate(*this, dt);
  // Spin given by game code about a frozen axis is dropped before the solve.
  for (auto& bp : bodies)
    if (bp->inWorld) LockRotation(*bp);
  // This check catches bad values from game code, drag or wheels before the solve; the one after
  // it keeps a bad result out of the transforms.
  CheckFinite();
  // Zero substeps makes Bullet advance by exactly dt in one step, with no time carried over and no
  // interpolation of its own.
  dynamics->stepSimulation(dt, 0, dt);
  CheckFinite();
  PullTransforms();
  GatherContacts();
  Deliver();
  // When several steps are due in one frame, only the last of them blends.
  const TimeState& ts = world.time();
  if (ts.fixedTime + ts.fixedDeltaTime > ts.time + 1e-9)
    ApplyInterpolation(static_cast<float>((ts.time - ts.fixedTime) / ts.fixedDeltaTime));
}

// ------------------------------------------------------------------ records

ColliderRec* PhysicsWorld::Resolve(const btCollisionObject* o, int childIndex) const {
  // Finds the collider behind a Bullet hit: the object's own collider, or the body's solid for the
  // child index. A negative or out-of-range index, or a body without a compound, gives the first
  // solid; a body with none gives null.
  auto* r = static_cast<const ObjRef*>(o->getUserPointer());
  if (!r) return nullptr;
  if (r->col) return r->col;
  const BodyRec* b = r->body;
  if (b->solids.empty()) return nullptr;
  if (b->compound && childIndex >= 0 && static_cast<size_t>(childIndex) < b->solids.size())
    return b->solids[static_cast<size_t>(childIndex)];
  return b->solids[0];
}

}  // namespace kestrel
