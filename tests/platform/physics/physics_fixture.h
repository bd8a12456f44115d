/*
 * Builds ready-made scenes in a World the test owns and steps that World in fixed frames. Each
 * builder opens a BuildScope, creates its objects with their components set up inside it, and
 * hands back references or plain pointers to things the World created, so results are usable only
 * while that World lives. No builder steps the world: a test calls one or more, may still change
 * layers or settings, and then calls Advance to let physics run.
 */
#pragma once
// Small scenes shared by the physics tests: a ground, loose bodies and a four-wheeled car.
#include <array>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/wheel_collider.h"

namespace kestrel::test {

// Frame length in seconds, 50 frames to a second. The physics step is a separate setting,
// time().fixedDeltaTime, which a test may change while keeping this.
constexpr double kStep = 0.02;

inline void Advance(World& w, double seconds) {
  // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not lose
  // one: 1.9 s gives 95 frames. Anything under half a frame gives none.
  int frames = static_cast<int>(seconds / kStep + 0.5);
  for (int i = 0; i < frames; ++i) w.Step(kStep);
}

// A flat two-triangle ground of `half` metres either side of the origin, at y = 0.
inline GameObject& Ground(World& w, float half = 500, int layer = 0) {
  BuildScope b(w);
  auto& go = w.CreateGameObject("Ground");
  go.setLayer(layer);
  // Both triangles are wound so that (b - a) x (c - a) points up.
  go.AddComponent<MeshCollider>().SetMesh({{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}},
                                          {0, 1, 2, 0, 2, 3});
  return go;
}

inline Rigidbody& Box(World& w, Vector3 pos, Vector3 size, float mass = 1, const char* name = "Box") {
  BuildScope b(w);
  auto& go = w.CreateGameObject(name);
  go.transform().setPosition(pos);
  go.AddComponent<BoxCollider>().setSize(size);
  auto& rb = go.AddComponent<Rigidbody>();
  rb.setMass(mass);
  return rb;
}

inline GameObject& StaticBox(World& w, Vector3 pos, Vector3 size, const char* name = "Wall", int layer = 0,
                             bool trigger = false) {
  BuildScope b(w);
  auto& go = w.CreateGameObject(name);
  go.setLayer(layer);
  go.transform().setPosition(pos);
  auto& c = go.AddComponent<BoxCollider>();
  c.setSize(size);
  c.setIsTrigger(trigger);
  return go;
}

struct CarSettings {
  float mass = 1500;
  Vector3 size{1.8f, 1.0f, 4.2f};
  float wheelX = 0.8f, wheelY = -0.3f, wheelZ = 1.3f;
  float radius = 0.4f, wheelMass = 20, travel = 0.3f, spring = 35000, damper = 4000;
};

struct Car {
  GameObject* go = nullptr;
  Rigidbody* rb = nullptr;
  std::array<WheelCollider*, 4> wheels{};  // front left, front right, rear left, rear right

  // Each wheel gets the full value: Torque(300) applies 1200 N m in all, and it stays set until
  // changed.
  void Torque(float nm) {
    for (auto* w : wheels) w->motorTorque = nm;
  }
  void Brake(float nm) {
    for (auto* w : wheels) w->brakeTorque = nm;
  }
  void Steer(float deg) { wheels[0]->steerAngle = wheels[1]->steerAngle = deg; }
  float speed() const { return rb->velocity().magnitude(); }
};

inline Car BuildCar(World& w, Vector3 pos, const CarSettings& s = {}) {
  BuildScope b(w);
  Car car;
  car.go = &w.CreateGameObject("Car");
  car.go->transform().setPosition(pos);
  car.go->AddComponent<BoxCollider>().setSize(s.size);
  car.rb = &car.go->AddComponent<Rigidbody>();
  car.rb->setMass(s.mass);
  // Must keep the order that Car::wheels promises, because Steer turns entries 0 and 1 as the
  // front pair.
  const std::array<Vector3, 4> at{Vector3{-s.wheelX, s.wheelY, s.wheelZ}, Vector3{s.wheelX, s.wheelY, s.wheelZ},
                                  Vector3{-s.wheelX, s.wheelY, -s.wheelZ}, Vector3{s.wheelX, s.wheelY, -s.wheelZ}};
  for (size_t i = 0; i < 4; ++i) {
    auto& wgo = w.CreateGameObject("Wheel" + std::to_string(i), &car.go->transform());
    wgo.transform().setLocalPosition(at[i]);
    auto& wc = wgo.AddComponent<WheelCollider>();
    wc.radius = s.radius;
    wc.mass = s.wheelMass;
    wc.suspensionDistance = s.travel;
    wc.suspensionSpring = s.spring;
    wc.suspensionDamper = s.damper;
    car.wheels[i] = &wc;
  }
  return car;
}

}  // namespace kestrel::test
