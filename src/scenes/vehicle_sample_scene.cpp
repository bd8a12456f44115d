#include "scenes/vehicle_sample_scene.h"

#include <stdexcept>

#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/vehicle_models.h"
#include "vehicles/bike_camera.h"
#include "vehicles/moving_ai_car.h"
#include "vehicles/skidmarks.h"

namespace kestrel {

namespace {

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
  const std::vector<BikeLook> looks = LoadBikeLooks(VehicleAssetsDir() + "/vehicles/bikes.json");
  if (bikeLook < 0 || bikeLook >= static_cast<int>(looks.size()))
    throw std::runtime_error("bike look " + std::to_string(bikeLook) + " is not in bikes.json");
  VehicleSample s;
  BuildScope scope(w);
  GameObject& sun = w.CreateGameObject("Sun");
  sun.transform().setEulerAngles({50, -30, 0});
  sun.AddComponent<Light>();

  // Ground: one flat mesh to draw, and thick 50 m tiles to collide with. Small boxes keep the
  // wheel rays exact (one huge box does not) and a fast-falling body cannot pass through.
  GameObject& ground = w.CreateGameObject("Ground");
  ground.setTag("street");
  const float h = 400;  // half size, metres
  auto& gr = ground.AddComponent<MeshRenderer>();
  gr.mesh = Mesh::Plane(2 * h);
  gr.material = Material::Create(Color::Hex(0x6b6f73));
  gr.isStatic = true;
  const float tile = 50;
  for (float x = -h + tile / 2; x < h; x += tile)
    for (float z = -h + tile / 2; z < h; z += tile) {
      GameObject& t = w.CreateGameObject("GroundTile", &ground.transform());
      t.setTag("street");
      t.transform().setLocalPosition({x, -1, z});
      t.AddComponent<BoxCollider>().setSize({tile, 2, tile});
    }
  s.ground = &ground;
  s.ramp = &Slab(w, "Ramp", {6, 0.6f, 10}, {0, 0.9f, 40}, {-12, 0, 0}, Color::Hex(0xc8a46a));
  for (int i = 0; i < 8; ++i)
    Slab(w, "Kerb", {0.4f, 0.3f, 12}, {(i % 2 ? 1 : -1) * 12.0f, 0.15f, -30.0f + 15.0f * static_cast<float>(i / 2)}, {},
         Color::Hex(0xd8d8d8));

  s.bike = &BuildBike(w, looks[static_cast<size_t>(bikeLook)], true, {0, 0.05f, 0}, 0);
  s.loop = &BuildWaypointLoop(w, "Waypoints", {70, 0, 0}, 35, 12);
  const Color paints[] = {Color::Hex(0xd35400), Color::Hex(0x2471a3), Color::Hex(0x27ae60), Color::Hex(0x8e44ad),
                          Color::Hex(0xf1c40f)};
  for (int i = 0; i < cars; ++i) {
    const float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(std::max(cars, 1));
    const Vector3 at{70 + std::sin(a) * 35, 0.2f, std::cos(a) * 35};
    // Heading along the loop (clockwise seen from above).
    const float yaw = a * Mathf::Rad2Deg + 90;
    GameObject& car = BuildCar(w, i % 3 == 2, paints[i % 5], at, yaw, s.loop);
    // Each starts towards the next waypoint ahead of it on the loop.
    auto* driver = car.GetComponent<MovingAICar>();
    driver->currentWaypoint = driver->initWayPoint = (i * 12 / std::max(cars, 1) + 1) % 12;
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
