// Ray queries: the game's ray casts, the wheels' suspension rays, and every hit along a ray.
#include <algorithm>

#include "platform/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace kestrel {

namespace {

// Closest hit that respects a layer mask per collider (compound children included) and
// skips triggers and one excluded object.
struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
  const PhysicsWorld* pw;
  unsigned mask;
  const btCollisionObject* exclude;
  int childIndex = -1;
  ClosestRay(const btVector3& from, const btVector3& to, const PhysicsWorld* w, unsigned m,
             const btCollisionObject* ex)
      : ClosestRayResultCallback(from, to), pw(w), mask(m), exclude(ex) {}
  // Coarse filter for a whole object: user index 3 is tested as a set of layer bits. A compound
  // that passes can still have children on unwanted layers, which addSingleResult sorts out.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == exclude || IsTriggerObject(o)) return false;
    return (static_cast<unsigned>(o->getUserIndex3()) & mask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Bullet puts the child number of a compound, or the triangle number of a mesh, in
    // m_triangleIndex. A plain shape comes without shape info and gives -1.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* c = pw->Resolve(r.m_collisionObject, child);
    // Returning the fraction unchanged rejects the hit without shortening the ray, so a collider
    // behind it can still be found.
    if (!c || !((mask >> c->layer) & 1u)) return m_closestHitFraction;
    // Bullet's base class does not keep the child, yet FinishRay needs it to find the collider.
    // Each accepted hit is the closest so far, so the last value stored belongs to the final hit.
    childIndex = child;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

// Collects hits without ever shortening the ray, so nothing is hidden behind a nearer hit. Hits
// arrive in no useful order, and a mesh can add one for each triangle crossed.
struct AllRay final : btCollisionWorld::RayResultCallback {
  const PhysicsWorld* pw;
  unsigned mask;
  btVector3 from, to;
  std::vector<RaycastHit> hits;
  AllRay(const btVector3& f, const btVector3& t, const PhysicsWorld* w, unsigned m)
      : pw(w), mask(m), from(f), to(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (IsTriggerObject(o)) return false;
    return (static_cast<unsigned>(o->getUserIndex3()) & mask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* c = pw->Resolve(r.m_collisionObject, child);
    if (!c || !((mask >> c->layer) & 1u)) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    // Bullet gives the normal in the object's frame or the world's, depending on the shape. Only
    // the first needs rotating.
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit h;
    h.point = FromBt(from.lerp(to, r.m_hitFraction));
    h.normal = FromBt(n.normalized());
    // The fraction runs from 0 at from to 1 at to: on a ray 10 long, 0.25 is a distance of 2.5.
    h.distance = (to - from).length() * r.m_hitFraction;
    h.collider = c->c;
    h.rigidbody = c->owner ? c->owner->rb : nullptr;
    hits.push_back(h);
    return m_closestHitFraction;  // keep going: every hit is wanted
  }
};

// Smallest axis-aligned box round the segment, whichever way the ray points.
void RayBox(const btVector3& from, const btVector3& to, btVector3& lo, btVector3& hi) {
  lo = from;
  hi = from;
  lo.setMin(to);
  hi.setMax(to);
}
// Boxes that only touch count as overlapping, so a flat ray box with no thickness on an axis still
// works.
bool Overlap(const btVector3& lo, const btVector3& hi, const btBroadphaseProxy& p) {
  return lo.x() <= p.m_aabbMax.x() && hi.x() >= p.m_aabbMin.x() && lo.y() <= p.m_aabbMax.y() &&
         hi.y() >= p.m_aabbMin.y() && lo.z() <= p.m_aabbMax.z() && hi.z() >= p.m_aabbMin.z();
}
}  // namespace

// Finds the nearest hit by one of two routes that feed the same ClosestRay, so filtering and
// result do not depend on the ray's length. The hit and hitObject pointers may be null.
bool PhysicsWorld::RayClosest(const btVector3& from, const btVector3& to, int mask, const btCollisionObject* exclude,
                              RaycastHit* hit, const btCollisionObject** hitObject) {
  ClosestRay cb(from, to, this, static_cast<unsigned>(mask), exclude);
  // Short rays (look-ahead feelers) test what overlaps their box: cheaper than walking the
  // broadphase along the ray, and the closest hit is the same.
  constexpr float kShortRay = 5;
  // Squares are compared to avoid a root: a ray of (3, 4, 0) has 25 <= 25 and still counts as
  // short.
  if ((to - from).length2() <= kShortRay * kShortRay) {
    struct Overlaps final : btBroadphaseAabbCallback {
      ClosestRay* ray = nullptr;
      btTransform fromT, toT;
      bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // aabbTest knows nothing of the ray callback, so its filter has to be applied by hand
        // here. The rayTest branch does this itself.
        if (ray->needsCollision(o->getBroadphaseHandle()))
          btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), *ray);
        return true;
      }
    } overlaps;
    overlaps.ray = &cb;
    // A ray has no orientation, so only the origins of the two transforms matter.
    overlaps.fromT = btTransform(btQuaternion::getIdentity(), from);
    overlaps.toT = btTransform(btQuaternion::getIdentity(), to);
    btVector3 lo, hi;
    RayBox(from, to, lo, hi);
    broadphase->aabbTest(lo, hi, overlaps);
  } else {
    dynamics->rayTest(from, to, cb);
  }
  return FinishRay(cb, cb.childIndex, from, to, hit, hitObject);
}

// Closest hit for a wheel, served from a list of objects kept per body in nearby_. The first ray
// of a body gathers all that lies near it, and later rays inside the same box skip the broadphase
// query. The body is excluded, as it lies within its own box.
bool PhysicsWorld::WheelRay(const btVector3& from, const btVector3& to, int mask, const btCollisionObject* body,
                            RaycastHit* hit, const btCollisionObject** hitObject) {
  ClosestRay cb(from, to, this, static_cast<unsigned>(mask), body);
  btVector3 lo, hi;
  RayBox(from, to, lo, hi);
  auto [it, fresh] = nearby_.try_emplace(body);
  Nearby& near = it->second;
  // The list can be reused only if the gathered box holds the whole ray box. A ray that sticks out
  // on one axis could meet an object that was never collected.
  const bool covered = !fresh && lo.x() >= near.lo.x() && lo.y() >= near.lo.y() && lo.z() >= near.lo.z() &&
                       hi.x() <= near.hi.x() && hi.y() <= near.hi.y() && hi.z() <= near.hi.z();
  if (!covered) {
    // Round the body itself with a margin, so its other wheels' rays fall inside too.
    constexpr float kMargin = 0.5f;
    btVector3 bodyLo, bodyHi;
    // For example, a body spanning 0.3 to 1.5 in height with a ray reaching down to 0.2 gives a
    // box from -0.3 to 2.0 once the margin is added.
    body->getCollisionShape()->getAabb(body->getWorldTransform(), bodyLo, bodyHi);
    bodyLo.setMin(lo);
    bodyHi.setMax(hi);
    // Growing the old box instead of replacing it keeps earlier rays covered, so two distant
    // wheels do not force a new query in turn.
    if (!fresh) {
      bodyLo.setMin(near.lo);
      bodyHi.setMax(near.hi);
    }
    near.lo = bodyLo - btVector3(kMargin, kMargin, kMargin);
    near.hi = bodyHi + btVector3(kMargin, kMargin, kMargin);
    struct Collect final : btBroadphaseAabbCallback {
      std::vector<btCollisionObject*>* out = nullptr;
      bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
      }
    } collect;
    // Both lists go together: the stored triangles were cut to the old box and would miss some in
    // the larger one.
    near.objects.clear();
    near.meshes.clear();
    collect.out = &near.objects;
    broadphase->aabbTest(near.lo, near.hi, collect);
  }
  const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
  for (btCollisionObject* o : near.objects) {
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    // The list was made for the larger box, so each object is tested again against this ray's own
    // box. An object without a broadphase handle is no longer in the world and is skipped.
    if (!proxy || !Overlap(lo, hi, *proxy) || !cb.needsCollision(o->getBroadphaseHandle())) continue;
    if (o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
      RayNearTriangles(near, o, from, to, cb);
    else
      btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
  }
  return FinishRay(cb, cb.childIndex, from, to, hit, hitObject);
}

// Tests the ray against the mesh triangles stored in near, gathering them on the first call for
// this mesh. Hits go to cb just as they would from Bullet's own test, so layer checks and
// closest-hit tracking still apply.
void PhysicsWorld::RayNearTriangles(Nearby& near, const btCollisionObject* o, const btVector3& from,
                                    const btVector3& to, btCollisionWorld::RayResultCallback& cb) {
  const btTransform& pose = o->getWorldTransform();
  const btTransform toLocal = pose.inverse();
  auto found = std::find_if(near.meshes.begin(), near.meshes.end(), [o](const NearMesh& m) { return m.object == o; });
  if (found == near.meshes.end()) {
    // The mesh's tree is walked once per body and step, in its own order, so the triangles
    // below are tried in the order Bullet's ray walk would try them.
    struct Gather final : btTriangleCallback {
      std::vector<NearTriangle>* out = nullptr;
      // The corners are copied, because Bullet reuses the array behind t for the next triangle.
      void processTriangle(btVector3* t, int part, int index) override { out->push_back({{t[0], t[1], t[2]}, part, index}); }
    } gather;
    near.meshes.push_back({o, {}});
    found = near.meshes.end() - 1;
    gather.out = &found->triangles;
    btVector3 localLo, localHi;
    // Uses the whole gathered box and not this ray's, so the triangles also serve the other rays.
    // Turning the box into the mesh's frame can only enlarge it, so none is lost.
    btTransformAabb(near.lo, near.hi, 0, toLocal, localLo, localHi);
    static_cast<const btConcaveShape*>(o->getCollisionShape())->processAllTriangles(&gather, localLo, localHi);
  }
  // As Bullet's ray test of a triangle mesh: the ray in the mesh's frame, hits reported with
  // the normal turned back into the world.
  struct Report final : btTriangleRaycastCallback {
    btCollisionWorld::RayResultCallback* result;
    const btCollisionObject* object;
    const btTransform* pose;
    Report(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback* r, const btCollisionObject* o,
           const btTransform* p)
        : btTriangleRaycastCallback(f, t, r->m_flags), result(r), object(o), pose(p) {}
    btScalar reportHit(const btVector3& normalLocal, btScalar fraction, int part, int index) override {
      btCollisionWorld::LocalShapeInfo info;
      info.m_shapePart = part;
      info.m_triangleIndex = index;
      const btVector3 normalWorld = pose->getBasis() * normalLocal;
      // The normal is already in world space, which the true passed below tells addSingleResult,
      // so it is not rotated twice.
      btCollisionWorld::LocalRayResult ray(object, &info, normalWorld, fraction);
      return result->addSingleResult(ray, true);
    }
  } report(toLocal * from, toLocal * to, &cb, o, &pose);
  // Starts from the best hit found on earlier objects, so triangles farther away are dropped
  // early.
  report.m_hitFraction = cb.m_closestHitFraction;
  for (NearTriangle& t : found->triangles) report.processTriangle(t.v, t.part, t.index);
}

// Turns Bullet's result into a RaycastHit for both RayClosest and WheelRay. On a miss it returns
// false and leaves both outputs untouched.
bool PhysicsWorld::FinishRay(const btCollisionWorld::ClosestRayResultCallback& cb, int childIndex,
                             const btVector3& from, const btVector3& to, RaycastHit* hit,
                             const btCollisionObject** hitObject) const {
  if (!cb.hasHit()) return false;
  if (hitObject) *hitObject = cb.m_collisionObject;
  if (hit) {
    // Needs the child index of the accepted hit, since a compound object can carry several
    // colliders.
    ColliderRec* c = Resolve(cb.m_collisionObject, childIndex);
    hit->point = FromBt(cb.m_hitPointWorld);
    // A ray that starts inside a shape can come back without a usable normal: take the one
    // facing back along the ray instead of dividing by almost nothing.
    const btVector3 rn = cb.m_hitNormalWorld;
    // The limit is on the squared length, so normals shorter than about 1e-6 are replaced.
    const bool normalOk = Finite(rn) && rn.length2() > 1e-12f;
    hit->normal = FromBt(normalOk ? rn.normalized() : (from - to).normalized());
    hit->distance = (to - from).length() * cb.m_closestHitFraction;
    hit->collider = c ? c->c : nullptr;
    hit->rigidbody = c && c->owner ? c->owner->rb : nullptr;
  }
  return true;
}

// Used by PhysicsSystem::RaycastAll.
std::vector<RaycastHit> RayAll(PhysicsWorld& pw, const btVector3& from, const btVector3& to, int mask) {
  AllRay cb(from, to, &pw, static_cast<unsigned>(mask));
  pw.dynamics->rayTest(from, to, cb);
  // Bullet reports hits in the order it visits objects, so the nearest-first order is made here.
  // Hits at equal distance have no fixed order.
  std::sort(cb.hits.begin(), cb.hits.end(), [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
  // The list is a member of cb, so a plain return would copy it.
  return std::move(cb.hits);
}

}  // namespace kestrel
