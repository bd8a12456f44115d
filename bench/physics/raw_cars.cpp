/*
 * Builds the workload's scene straight on Bullet, runs it and judges results. RunRawCars
 * constructs a RawScene, takes one untimed step, times RawSteps, and then reads every chassis'
 * final pose and speed into a Result. RawSteps adds the ray counts and the mean height to that
 * same Result. CheckResult looks only at a Result, so one set of limits serves both sides of the
 * comparison.
 */
#include "raw_cars.h"

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace kestrel::bench {

// Reports the first failure and stops. The tests are written as !(x > limit) so that a NaN from a
// simulation that blew up fails as well. Entry i must be the car spawned as number i, because its
// circle is looked up by index.
std::string CheckResult(const Result& r) {
  for (size_t i = 0; i < r.cars.size(); ++i) {
    const CarEnd& c = r.cars[i];
    const std::string car = "car " + std::to_string(i);
    if (!(c.up.y > 0.9f)) return car + " ends tipped over (up.y " + std::to_string(c.up.y) + ")";
    if (!(c.forwardSpeed > 1)) return car + " ends at " + std::to_string(c.forwardSpeed) + " m/s forward";
    // Car 0 has its cell centre at (-420, 0, -420) and starts at x = -436, so d is (-16, 0, 0) and
    // it is 0 m off. Height is dropped because the circle lies in the ground plane.
    Vector3 d = c.position - CellCentre(static_cast<int>(i));
    d.y = 0;
    const float off = std::fabs(d.magnitude() - kCircleRadius);
    if (!(off < 4)) return car + " ends " + std::to_string(off) + " m off its circle";
  }
  // Accepts 1.015 m to 1.075 m, which shows that the springs carry the car at the expected sag.
  if (!(std::fabs(r.meanHeight - RestHeight()) < 0.03))
    return "mean chassis height " + std::to_string(r.meanHeight) + " m, rest height " + std::to_string(RestHeight());
  return {};
}

int StepsFromEnv() {
  const char* s = std::getenv("KESTREL_BENCH_SIM_SECONDS");
  const double v = s ? std::atof(s) : 0;
  // Adding 0.5 rounds to the nearest step: 0.5 s gives 25. A tiny positive time still gives one
  // step, and text that is not a number reads as 0 and takes the default.
  return v > 0 ? std::max(1, static_cast<int>(v / kDt + 0.5)) : kDefaultSteps;
}

namespace {

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }

// The vehicle holds a plain pointer to the body, so it is declared second and destroyed first.
struct RawCar {
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btRaycastVehicle> vehicle;
};

// Bullet keeps plain pointers between these objects, so the member order matters: each shape is
// declared before the bodies that use it, and the mesh before the shape built on it.
struct RawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btTriangleMesh mesh;
  std::unique_ptr<btBvhTriangleMeshShape> groundShape;
  std::unique_ptr<btRigidBody> ground;
  std::vector<std::unique_ptr<btBoxShape>> boxShapes;
  std::vector<std::unique_ptr<btRigidBody>> boxes;
  btBoxShape chassisShape{Bt(kChassisHalf)};
  std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
  std::vector<RawCar> cars;

  explicit RawScene(int n) {
    world.setGravity({0, -kGravity, 0});
    const float h = kHalfGround;
    mesh.addTriangle({-h, 0, -h}, {-h, 0, h}, {h, 0, h});
    mesh.addTriangle({-h, 0, -h}, {h, 0, h}, {h, 0, -h});
    groundShape = std::make_unique<btBvhTriangleMeshShape>(&mesh, true);
    // A mass of 0 makes a body static in Bullet; the boxes rely on the same rule.
    ground = std::make_unique<btRigidBody>(0, nullptr, groundShape.get());
    world.addRigidBody(ground.get());
    for (int k = 0; k < kBoxes; ++k) {
      const StaticBox b = BoxAt(k);
      boxShapes.push_back(std::make_unique<btBoxShape>(Bt(b.half)));
      auto body = std::make_unique<btRigidBody>(0, nullptr, boxShapes.back().get());
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(b.centre)));
      world.addRigidBody(body.get());
      boxes.push_back(std::move(body));
    }

    btVector3 inertia;
    chassisShape.calculateLocalInertia(kMass, inertia);
    // This vehicle takes the spring and damper per kg of chassis.
    btRaycastVehicle::btVehicleTuning tuning;
    // 35000 / 1500 gives a stiffness of about 23.3, and the damper 4000 / 1500 gives about 2.67.
    tuning.m_suspensionStiffness = kSpring / kMass;
    tuning.m_suspensionCompression = kDamper / kMass;
    tuning.m_suspensionDamping = kDamper / kMass;
    tuning.m_maxSuspensionTravelCm = kTravel * 100;
    tuning.m_frictionSlip = kFrictionSlip;
    tuning.m_maxSuspensionForce = kMaxSuspensionForce;
    raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
    cars.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      RawCar& c = cars[static_cast<size_t>(i)];
      btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &chassisShape, inertia);
      c.body = std::make_unique<btRigidBody>(info);
      c.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(CarStart(i))));
      c.body->setDamping(kDamping, kDamping);
      // Without this Bullet could put a slow car to sleep and stop simulating it.
      c.body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(c.body.get());
      c.vehicle = std::make_unique<btRaycastVehicle>(tuning, c.body.get(), raycaster.get());
      // Right is x, up is y and forward is z, the same axes RunRawCars reads back from the basis
      // columns.
      c.vehicle->setCoordinateSystem(0, 1, 2);
      for (size_t k = 0; k < 4; ++k) {
        btWheelInfo& wheel =
            c.vehicle->addWheel(Bt(kWheelAt[k]), {0, -1, 0}, {-1, 0, 0}, kRestLength, kWheelRadius, tuning, k < 2);
        wheel.m_rollInfluence = kRollInfluence;
      }
      // Bullet keeps the force and the steering until they are changed, so setting them once
      // drives the whole run. Wheels 0 and 1 are the front pair in kWheelAt.
      for (int k = 0; k < 4; ++k) c.vehicle->applyEngineForce(kEngineForce, k);
      for (int k = 0; k < 2; ++k) c.vehicle->setSteeringValue(kSteerDeg * SIMD_RADS_PER_DEG, k);
      world.addVehicle(c.vehicle.get());
    }
  }

  // The world is declared before the bodies and so outlives them; they must be taken out of it
  // here, before their owners free them.
  ~RawScene() {
    for (RawCar& c : cars) {
      world.removeVehicle(c.vehicle.get());
      world.removeRigidBody(c.body.get());
    }
    for (auto& b : boxes) world.removeRigidBody(b.get());
    world.removeRigidBody(ground.get());
  }
};

// The timed part, alone in a function so instruction counters can pick it out.
[[gnu::noinline]] void RawSteps(RawScene& s, int steps, Result& r) {
  double heights = 0;
  for (int step = 0; step < steps; ++step) {
    // Steps 12 and 24 are the first to cast, then 37 and 49, so the gaps alternate between 12 and
    // 13 steps.
    const bool cast = CastsOnStep(step);
    for (RawCar& c : s.cars) {
      const btTransform& t = c.body->getWorldTransform();
      heights += t.getOrigin().y();
      if (!cast) continue;
      const btVector3 from = t(Bt(kRayFrom));
      for (const LookRay& ray : kRays) {
        // The direction is only rotated, while the start point is also translated. The directions
        // have unit length, so ray.length is in metres.
        const btVector3 to = from + t.getBasis() * Bt(ray.dir) * ray.length;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        s.world.rayTest(from, to, cb);
        ++r.rays;
        r.rayHits += cb.hasHit();
      }
    }
    // With 0 substeps Bullet takes exactly one step of the given length instead of accumulating
    // time.
    s.world.stepSimulation(kDt, 0, kDt);
  }
  r.meanHeight = heights / (static_cast<double>(steps) * static_cast<double>(s.cars.size()));
}

}  // namespace

Result RunRawCars(int cars, int steps) {
  RawScene scene(cars);
  Result r;
  // One step untimed, as on our side, where the first step builds the shapes.
  scene.world.stepSimulation(kDt, 0, kDt);
  const auto t0 = std::chrono::steady_clock::now();
  RawSteps(scene, steps, r);
  const auto t1 = std::chrono::steady_clock::now();
  r.usPerStep = std::chrono::duration<double, std::micro>(t1 - t0).count() / steps;
  for (const RawCar& c : scene.cars) {
    const btTransform& t = c.body->getWorldTransform();
    // Basis columns are the chassis' axes in world space. The dot product with forward is negative
    // for a car rolling backwards, which CheckResult rejects.
    const btVector3 p = t.getOrigin(), up = t.getBasis().getColumn(1), fwd = t.getBasis().getColumn(2);
    r.cars.push_back({{p.x(), p.y(), p.z()}, {up.x(), up.y(), up.z()}, c.body->getLinearVelocity().dot(fwd)});
  }
  return r;
}

}  // namespace kestrel::bench
