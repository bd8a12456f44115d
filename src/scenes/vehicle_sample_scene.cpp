/*
 * Builds the whole sample scene into the given world and returns pointers to its main objects. The
 * bike look is checked first, then one build scope stays open until the return, so values set
 * after a component is added, such as a car's waypoint or the camera's target, are in place before
 * it wakes. The order follows the pointers: the bike exists before the camera that follows it, and
 * the waypoint loop before the cars that drive it.
 */
#include "scenes/vehicle_sample_scene.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "scenes/drivable_ground.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/vehicle_models.h"
#include "vehicles/bike_camera.h"
#include "vehicles/moving_ai_car.h"
#include "vehicles/skidmarks.h"

namespace kestrel {

namespace {

// Mesh and collider take the same size, so what is seen is what is hit. The "street" tag is the
// one the ground carries too.
GameObject& Slab(World& w, const char* name, Vector3 size, Vector3 pos, Vector3 euler, Color c) {
  GameObject& go = w.CreateGameObject(name);
  go.setTag("street");
  go.transform().setPosition(pos);
  go.transform().setEulerAngles(euler);
  auto& r = go.AddComponent<MeshRenderer>();
  r.mesh = Mesh::Box(size);
  r.material = Material::Create(c);
  r.isStatic = true;
  go.AddComponent<BoxCollider>().setSize(size);
  return go;
}

}  // namespace

VehicleSample BuildVehicleSample(World& w, int cars, int bikeLook) {
  const std::vector<ShopItem> bikes = ShopCatalog::Bikes().items;
  // Checked before anything is created, so a bad index throws and leaves the world as it was.
  if (bikeLook < 0 || bikeLook >= static_cast<int>(bikes.size()))
    throw ContentError("bike " + std::to_string(bikeLook) + " is not in bikes.json");
  VehicleSample s;
  BuildScope scope(w);
  GameObject& sun = w.CreateGameObject("Sun");
  sun.transform().setEulerAngles({50, -30, 0});
  sun.AddComponent<Light>();

  GameObject& ground = w.CreateGameObject("Ground");
  ground.setTag("street");
  const float h = 400;  // half size, metres
  auto& gr = ground.AddComponent<MeshRenderer>();
  gr.mesh = Mesh::Plane(2 * h);
  gr.material = Material::Create(Color::Hex(0x6b6f73));
  gr.isStatic = true;
  AddDrivableGround(ground, h);
  s.ground = &ground;
  // Tilted 12 degrees, the 10 m slab differs by about 2.1 m from end to end. With its centre at
  // 0.9 m, the low end is partly sunk in the ground instead of floating.
  s.ramp = &Slab(w, "Ramp", {6, 0.6f, 10}, {0, 0.9f, 40}, {-12, 0, 0}, Color::Hex(0xc8a46a));
  // Odd i goes to x = 12, even to x = -12, and i / 2 picks the row: i = 5 lands at x = 12, z = 0.
  // Rows are 15 m apart and kerbs 12 m long, which leaves 3 m gaps.
  for (int i = 0; i < 8; ++i)
    Slab(w, "Kerb", {0.4f, 0.3f, 12}, {(i % 2 ? 1 : -1) * 12.0f, 0.15f, -30.0f + 15.0f * static_cast<float>(i / 2)}, {},
         Color::Hex(0xd8d8d8));

  s.bike = &BuildBike(w, bikes[static_cast<size_t>(bikeLook)], true, {0, 0.05f, 0}, 0);
  // About 25 m of loop per car, so traffic flows instead of queueing bumper to bumper.
  const float radius = std::max(35.0f, static_cast<float>(cars) * 25.0f / (2 * Mathf::PI));
  const int waypointCount = std::max(12, cars);
  // Adding the radius keeps the loop's nearest point at x = 30 however large it grows, clear of
  // the bike and kerbs.
  const Vector3 centre{30 + radius, 0, 0};
  s.loop = &BuildWaypointLoop(w, "Waypoints", centre, radius, waypointCount);
  const Color paints[] = {Color::Hex(0xd35400), Color::Hex(0x2471a3), Color::Hex(0x27ae60), Color::Hex(0x8e44ad),
                          Color::Hex(0xf1c40f)};
  for (int i = 0; i < cars; ++i) {
    const float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(std::max(cars, 1));
    const Vector3 at{centre.x + std::sin(a) * radius, 0.2f, std::cos(a) * radius};
    // Heading along the loop (clockwise seen from above).
    const float yaw = a * Mathf::Rad2Deg + 90;
    GameObject& car = BuildCar(w, i % 3 == 2, paints[i % 5], at, yaw, s.loop);
    // Each starts towards the next waypoint ahead of it on the loop.
    auto* driver = car.GetComponent<MovingAICar>();
    // Integer maths spreads the cars over the waypoints: with 4 cars and 12 waypoints, car 1 gets
    // 1 * 12 / 4 + 1 = 4. The modulo wraps the last one: with 12 cars, car 11 gets 12 % 12 = 0.
    driver->currentWaypoint = driver->initWayPoint = (i * waypointCount / cars + 1) % waypointCount;
    s.cars.push_back(&car);
  }

  GameObject& marks = w.CreateGameObject("Skidmarks");
  auto& mr = marks.AddComponent<MeshRenderer>();
  mr.material = Material::Create(Color{0.05f, 0.05f, 0.05f, 1});
  mr.material->transparent = true;
  marks.AddComponent<Skidmarks>();

  GameObject& cam = w.CreateGameObject("Cameras");
  cam.transform().setPosition({0, 3, -6});
  cam.AddComponent<Camera>();
  auto& bc = cam.AddComponent<BikeCamera>();
  bc.target = Ref<Transform>(&s.bike->transform());
  s.camera = &cam;
  return s;
}

}  // namespace kestrel
