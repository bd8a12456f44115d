// The reference vehicle workload, built twice in one run: (a) our components in a World,
// (b) raw Bullet with its raycast vehicle. N cars each drive their own circle on a 1 km ground
// with 200 static boxes about; every car casts three 5 m rays and one 40 m ray every 0.25 s.
// Reports microseconds per step per car and the ratio ours / raw.
//
// KESTREL_BENCH_SIM_SECONDS shortens the simulated time (default 120 s at 50 Hz);
// KESTREL_BENCH_ROUNDS sets how many alternating runs of each are made (default 3, best kept).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/field_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace {

using namespace kestrel;

constexpr float kDt = 0.02f;
constexpr float kHalfGround = 500;
constexpr float kCell = 40;  // each car circles inside its own cell
constexpr int kColumns = 15;
constexpr int kBoxes = 200;
constexpr float kSteerDeg = 10;
constexpr float kTorque = 80;  // N m on each rear wheel
constexpr float kDrag = 0.05f;
constexpr float kRayInterval = 0.25f;
constexpr float kWheelbase = 2.6f;
const std::array<Vector3, 4> kWheelAt{Vector3{-0.8f, -0.3f, 1.3f}, Vector3{0.8f, -0.3f, 1.3f},
                                      Vector3{-0.8f, -0.3f, -1.3f}, Vector3{0.8f, -0.3f, -1.3f}};

double SimSeconds() {
  const char* s = std::getenv("KESTREL_BENCH_SIM_SECONDS");
  double v = s ? std::atof(s) : 120.0;
  return v > 0 ? v : 120.0;
}

int Rounds() {
  const char* s = std::getenv("KESTREL_BENCH_ROUNDS");
  int v = s ? std::atoi(s) : 3;
  return v > 0 ? v : 3;
}

Vector3 CellCentre(int i) {
  return {(static_cast<float>(i % kColumns) - 7) * kCell, 0, (static_cast<float>(i / kColumns) - 7) * kCell};
}
// Start on the circle's left edge heading +Z, so a right turn circles the cell centre.
Vector3 CarStart(int i) {
  float radius = kWheelbase / std::tan(kSteerDeg * Mathf::Deg2Rad);
  return CellCentre(i) + Vector3{-radius, 0.75f, 0};
}
Vector3 BoxAt(int i) { return CellCentre(i) + Vector3{kCell / 2, 1, kCell / 2}; }

struct Result {
  double usPerStep = 0;
  double meanSpeed = 0;
  double inCell = 0;  // share of cars still circling inside their own cell
};

bool InCell(int i, Vector3 p) {
  Vector3 d = p - CellCentre(i);
  return std::fabs(d.x) < kCell / 2 && std::fabs(d.z) < kCell / 2 && p.y > 0.3f && p.y < 1.5f;
}

// ---------------------------------------------------------------- (a) our components

class BenchDriver : public Component {
  KESTREL_COMPONENT(BenchDriver)
 public:
  Ref<Rigidbody> body;
  float sinceRays = 0;
  int hits = 0;
  void FixedUpdate() override {
    sinceRays += Time::fixedDeltaTime();
    if (sinceRays < kRayInterval) return;
    sinceRays -= kRayInterval;
    const Transform& t = transform();
    const Vector3 fwd = t.forward();
    RaycastHit hit;
    for (float x : {0.0f, -0.8f, 0.8f})
      if (Physics::Raycast(t.TransformPoint({x, 0, 2.2f}), fwd, hit, 5)) ++hits;
    if (Physics::Raycast(t.TransformPoint({0, 0, 2.2f}), fwd, hit, 40)) ++hits;
  }
};

Result RunOurs(int cars, double seconds) {
  World w;
  {
    BuildScope b(w);
    auto& ground = w.CreateGameObject("Ground");
    const float h = kHalfGround;
    ground.AddComponent<MeshCollider>().SetMesh({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}}, {0, 1, 2, 0, 2, 3});
    for (int i = 0; i < kBoxes; ++i) {
      auto& box = w.CreateGameObject("Box");
      box.transform().setPosition(BoxAt(i));
      box.AddComponent<BoxCollider>().setSize({2, 2, 2});
    }
    for (int i = 0; i < cars; ++i) {
      auto& car = w.CreateGameObject("Car");
      car.transform().setPosition(CarStart(i));
      car.AddComponent<BoxCollider>().setSize({1.8f, 1.0f, 4.2f});
      auto& rb = car.AddComponent<Rigidbody>();
      rb.setMass(1500);
      rb.setDrag(kDrag);
      car.AddComponent<BenchDriver>().body = &rb;
      for (size_t k = 0; k < 4; ++k) {
        auto& wgo = w.CreateGameObject("Wheel", &car.transform());
        wgo.transform().setLocalPosition(kWheelAt[k]);
        auto& wc = wgo.AddComponent<WheelCollider>();
        wc.radius = 0.4f;
        wc.suspensionDistance = 0.3f;
        wc.suspensionSpring = 35000;
        wc.suspensionDamper = 4000;
        if (k < 2) wc.steerAngle = kSteerDeg;
        else wc.motorTorque = kTorque;
      }
    }
  }
  const int steps = static_cast<int>(seconds / kDt);
  w.Step(kDt);  // first step builds the shapes; not part of the figure
  auto t0 = std::chrono::steady_clock::now();
  for (int s = 0; s < steps; ++s) w.Step(kDt);
  auto t1 = std::chrono::steady_clock::now();
  Result r;
  r.usPerStep = std::chrono::duration<double, std::micro>(t1 - t0).count() / steps;
  int i = 0;
  for (auto* rb : w.FindObjectsOfType<Rigidbody>()) {
    r.meanSpeed += rb->velocity().magnitude() / cars;
    r.inCell += InCell(i++, rb->transform().position()) ? 1.0 / cars : 0.0;
  }
  return r;
}

// ---------------------------------------------------------------- (b) raw Bullet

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

Result RunRaw(int cars, double seconds) {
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
  benchmark::DoNotOptimize(hits);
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

void BM_Cars(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const double seconds = SimSeconds();
  // Alternate the two a few times and keep each one's best, so load from other processes
  // on the machine does not decide the ratio.
  Result raw, ours;
  raw.usPerStep = ours.usPerStep = 1e30;
  for (auto _ : state) {
    for (int round = 0; round < Rounds(); ++round) {
      Result r = RunRaw(cars, seconds);
      if (r.usPerStep < raw.usPerStep) raw = r;
      Result o = RunOurs(cars, seconds);
      if (o.usPerStep < ours.usPerStep) ours = o;
    }
  }
  state.counters["raw_us_step_car"] = raw.usPerStep / cars;
  state.counters["ours_us_step_car"] = ours.usPerStep / cars;
  state.counters["ours_us_step"] = ours.usPerStep;
  state.counters["ratio"] = ours.usPerStep / raw.usPerStep;
  state.counters["raw_mean_speed"] = raw.meanSpeed;
  state.counters["ours_mean_speed"] = ours.meanSpeed;
  state.counters["raw_in_cell"] = raw.inCell;
  state.counters["ours_in_cell"] = ours.inCell;
}

}  // namespace

KESTREL_REGISTER(BenchDriver)

BENCHMARK(BM_Cars)->Arg(10)->Arg(50)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
