#include "raw_cars.h"

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

namespace kestrel::bench {

namespace {

// The library's vehicle ray would hit its own chassis; skip it.
struct ChassisSkippingRaycaster final : btVehicleRaycaster {
  btDynamicsWorld* world;
  const btCollisionObject* chassis;
  ChassisSkippingRaycaster(btDynamicsWorld* w, const btCollisionObject* c) : world(w), chassis(c) {}
  struct Callback final : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* skip;
    Callback(const btVector3& f, const btVector3& t, const btCollisionObject* s) : ClosestRayResultCallback(f, t), skip(s) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return p->m_clientObject != skip; }
  };
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    Callback cb(from, to, chassis);
    world->rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
    if (!body || !body->hasContactResponse()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btRigidBody*>(body);
  }
};

}  // namespace

Result RunRawCars(int cars, double seconds) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity({0, -9.81f, 0});
  world.setForceUpdateAllAabbs(false);

  btTriangleMesh mesh;
  const float h = kHalfGround;
  mesh.addTriangle({-h, 0, -h}, {-h, 0, h}, {h, 0, h});
  mesh.addTriangle({-h, 0, -h}, {h, 0, h}, {h, 0, -h});
  btBvhTriangleMeshShape groundShape(&mesh, true);
  btRigidBody ground(0, nullptr, &groundShape);
  world.addRigidBody(&ground);

  btBoxShape boxShape({1, 1, 1});
  std::vector<std::unique_ptr<btRigidBody>> boxes;
  for (int i = 0; i < kBoxes; ++i) {
    auto b = std::make_unique<btRigidBody>(0, nullptr, &boxShape);
    Vector3 p = BoxAt(i);
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
    world.addRigidBody(b.get());
    boxes.push_back(std::move(b));
  }

  btBoxShape chassisShape({0.9f, 0.5f, 2.1f});
  btVector3 inertia;
  chassisShape.calculateLocalInertia(1500, inertia);
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = 35000.0f / 1500.0f;  // this vehicle scales by the chassis mass
  tuning.m_suspensionCompression = 4000.0f / 1500.0f;
  tuning.m_suspensionDamping = 4000.0f / 1500.0f;
  tuning.m_maxSuspensionTravelCm = 30;
  tuning.m_frictionSlip = 1.0f;
  tuning.m_maxSuspensionForce = 20000;

  struct RawCar {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<ChassisSkippingRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
  };
  std::vector<RawCar> fleet(static_cast<size_t>(cars));
  for (int i = 0; i < cars; ++i) {
    RawCar& c = fleet[static_cast<size_t>(i)];
    btRigidBody::btRigidBodyConstructionInfo info(1500, nullptr, &chassisShape, inertia);
    c.body = std::make_unique<btRigidBody>(info);
    Vector3 p = CarStart(i);
    c.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
    c.body->setDamping(kDrag, 0.05f);
    c.body->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(c.body.get());
    c.raycaster = std::make_unique<ChassisSkippingRaycaster>(&world, c.body.get());
    c.vehicle = std::make_unique<btRaycastVehicle>(tuning, c.body.get(), c.raycaster.get());
    c.vehicle->setCoordinateSystem(0, 1, 2);
    for (size_t k = 0; k < 4; ++k) {
      const Vector3& a = kWheelAt[k];
      c.vehicle->addWheel({a.x, a.y, a.z}, {0, -1, 0}, {-1, 0, 0}, 0.3f, 0.4f, tuning, k < 2);
    }
    world.addVehicle(c.vehicle.get());
  }

  const int steps = static_cast<int>(seconds / kDt);
  const int rayEvery = static_cast<int>(kRayInterval / kDt + 0.5f);
  int hits = 0;
  auto step = [&](int s) {
    for (RawCar& c : fleet) {
      for (int k = 0; k < 2; ++k) c.vehicle->setSteeringValue(kSteerDeg * Mathf::Deg2Rad, k);
      for (int k = 2; k < 4; ++k) c.vehicle->applyEngineForce(kTorque / 0.4f, k);
      if (s % rayEvery != 0) continue;
      const btTransform& t = c.body->getWorldTransform();
      const btVector3 fwd = t.getBasis().getColumn(2);
      for (float x : {0.0f, -0.8f, 0.8f}) {
        btVector3 from = t(btVector3(x, 0, 2.2f));
        btCollisionWorld::ClosestRayResultCallback cb(from, from + fwd * 5);
        world.rayTest(from, from + fwd * 5, cb);
        hits += cb.hasHit();
      }
      btVector3 from = t(btVector3(0, 0, 2.2f));
      btCollisionWorld::ClosestRayResultCallback cb(from, from + fwd * 40);
      world.rayTest(from, from + fwd * 40, cb);
      hits += cb.hasHit();
    }
    world.stepSimulation(kDt, 0, kDt);
  };
  step(-1);
  auto t0 = std::chrono::steady_clock::now();
  for (int s = 0; s < steps; ++s) step(s);
  auto t1 = std::chrono::steady_clock::now();
  // The rays are part of the work; keep their results alive.
  volatile int sink = hits;
  (void)sink;
  Result r;
  r.usPerStep = std::chrono::duration<double, std::micro>(t1 - t0).count() / steps;
  for (int i = 0; i < cars; ++i) {
    const btRigidBody& b = *fleet[static_cast<size_t>(i)].body;
    r.meanSpeed += b.getLinearVelocity().length() / cars;
    const btVector3& p = b.getWorldTransform().getOrigin();
    r.inCell += InCell(i, {p.x(), p.y(), p.z()}) ? 1.0 / cars : 0.0;
  }
  for (RawCar& c : fleet) {
    world.removeVehicle(c.vehicle.get());
    world.removeRigidBody(c.body.get());
  }
  for (auto& b : boxes) world.removeRigidBody(b.get());
  world.removeRigidBody(&ground);
  return r;
}

}  // namespace kestrel::bench
