// The game scene's world: ground, road and buildings, the start containers, the targets by
// kind, the player's bikes and guns, the camera's crash body and the explosions. Low-poly
// shapes from boxes, cylinders and spheres with flat colours.
#include <array>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "scenes/drivable_ground.h"
#include "scenes/ingame_scene_parts.h"

namespace kestrel::ingame {

namespace {

// kGroundHalf (metres from the origin to the ground's edge) is in ingame_scene_parts.h.

std::shared_ptr<Material> Paint(uint32_t rgb) { return Material::Create(Color::Hex(rgb)); }

// A visual part (no collider) as a child of `parent`.
GameObject& Part(GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh, uint32_t rgb, Vector3 at,
                 Vector3 euler = {}) {
  GameObject& go = parent.world().CreateGameObject(name, &parent.transform());
  go.transform().setLocalPosition(at);
  go.transform().setLocalEulerAngles(euler);
  auto& r = go.AddComponent<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.material = Paint(rgb);
  return go;
}

// Static scenery: a coloured box with a matching collider.
GameObject& Block(World& world, const char* name, Transform* parent, Vector3 at, Vector3 size, uint32_t rgb) {
  GameObject& go = world.CreateGameObject(name, parent);
  go.transform().setLocalPosition(at);
  auto& r = go.AddComponent<MeshRenderer>();
  r.mesh = Mesh::Box(size);
  r.material = Paint(rgb);
  r.isStatic = true;
  go.AddComponent<BoxCollider>().setSize(size);
  return go;
}

void Wheels(GameObject& go, float halfTrack, float front, float back, float radius, uint32_t rgb) {
  const std::array<Vector3, 4> at{Vector3{-halfTrack, radius, front}, Vector3{halfTrack, radius, front},
                                  Vector3{-halfTrack, radius, back}, Vector3{halfTrack, radius, back}};
  for (const Vector3& p : at) Part(go, "Wheel", Mesh::Cylinder(radius, 0.35f, 12), rgb, p, {0, 0, 90});
}

void CarLook(GameObject& go, bool police, int variant) {
  static constexpr uint32_t kTraffic[] = {0xc0392b, 0xe6b422, 0x2e8b57, 0x6c5ce7};
  const uint32_t body = police ? 0xf2f2f2 : kTraffic[variant % 4];
  Part(go, "Body", Mesh::Box({2.0f, 0.8f, 4.4f}), body, {0, 0.75f, 0});
  Part(go, "Cabin", Mesh::Box({1.8f, 0.6f, 2.2f}), police ? 0x1f3a93 : 0x34495e, {0, 1.45f, -0.2f});
  Wheels(go, 0.95f, 1.4f, -1.4f, 0.38f, 0x1b1b1b);
  if (police) {
    auto& red = Part(go, "LightRed", Mesh::Box({0.5f, 0.15f, 0.3f}), 0xff2020, {-0.3f, 1.85f, -0.2f});
    red.GetComponent<MeshRenderer>()->material->emissionColor = Color::Hex(0xff2020);
    auto& blue = Part(go, "LightBlue", Mesh::Box({0.5f, 0.15f, 0.3f}), 0x2060ff, {0.3f, 1.85f, -0.2f});
    blue.GetComponent<MeshRenderer>()->material->emissionColor = Color::Hex(0x2060ff);
  }
}

void HelicopterLook(GameObject& go) {
  Part(go, "Cabin", Mesh::Sphere(1.4f, 12, 8), 0x2c3e50, {0, 0, 0});
  Part(go, "Tail", Mesh::Box({0.4f, 0.4f, 4.0f}), 0x2c3e50, {0, 0.2f, -2.8f});
  Part(go, "Rotor", Mesh::Box({7.0f, 0.08f, 0.3f}), 0x111111, {0, 1.5f, 0});
  Part(go, "Skid", Mesh::Box({0.15f, 0.15f, 2.6f}), 0x111111, {-0.8f, -1.4f, 0});
  Part(go, "Skid", Mesh::Box({0.15f, 0.15f, 2.6f}), 0x111111, {0.8f, -1.4f, 0});
}

void SoldierLook(GameObject& go) {
  Part(go, "Legs", Mesh::Box({0.45f, 0.8f, 0.3f}), 0x3d4a2a, {0, 0.4f, 0});
  Part(go, "Torso", Mesh::Box({0.6f, 0.7f, 0.35f}), 0x556b2f, {0, 1.15f, 0});
  Part(go, "Head", Mesh::Sphere(0.18f, 10, 6), 0xd2a679, {0, 1.68f, 0});
  Part(go, "Rifle", Mesh::Box({0.08f, 0.08f, 0.8f}), 0x111111, {0.3f, 1.2f, 0.3f});
}

}  // namespace

void BuildEdgeWalls(World& world, Transform& parent);

void BuildEnvironment(World& world) {
  // The default look; each level's own look replaces it when the level is switched on.
  const LookSpec look;
  RenderSettings::Reset();
  RenderSettings::fogColor = look.fogColor;
  RenderSettings::fogStartDistance = look.fogStart;
  RenderSettings::fogEndDistance = look.fogEnd;
  RenderSettings::ambientLight = look.ambient;

  GameObject& sun = world.CreateGameObject("Sun");
  sun.transform().setEulerAngles(look.sunRotation);
  auto& light = sun.AddComponent<Light>();
  light.color = look.sunColor;
  light.intensity = look.sunIntensity;

  GameObject& env = world.CreateGameObject("Environment");
  GameObject& ground = world.CreateGameObject("Ground", &env.transform());
  ground.setTag("street");
  auto& gr = ground.AddComponent<MeshRenderer>();
  gr.mesh = Mesh::Plane(kGroundHalf * 2);
  gr.material = Material::Create(look.ground);
  gr.isStatic = true;
  AddDrivableGround(ground, kGroundHalf);

  BuildEdgeWalls(world, env.transform());

  // A road grid with buildings in the blocks between the roads.
  GameObject& city = world.CreateGameObject("City", &env.transform());
  for (int i = -2; i <= 2; ++i) {
    const float c = static_cast<float>(i) * 60.0f;
    for (Vector3 size : {Vector3{12, 0.02f, kGroundHalf * 2}, Vector3{kGroundHalf * 2, 0.02f, 12}}) {
      const bool northSouth = size.x < size.z;
      auto& road = Part(city, "Road", Mesh::Box(size), 0, northSouth ? Vector3{c, 0.01f, 0} : Vector3{0, 0.012f, c});
      road.GetComponent<MeshRenderer>()->material->color = look.road;
      road.GetComponent<MeshRenderer>()->isStatic = true;
    }
  }
  size_t n = 0;
  for (int bx = -2; bx < 2; ++bx) {
    for (int bz = -2; bz < 3; ++bz) {
      const float cx = static_cast<float>(bx) * 60.0f + 30.0f;
      const float cz = static_cast<float>(bz) * 60.0f + 30.0f;
      const float height = 8.0f + static_cast<float>((n * 7) % 5) * 5.0f;
      auto& b = Block(world, "Building", &city.transform(), {cx, height / 2, cz}, {30, height, 30}, 0);
      b.GetComponent<MeshRenderer>()->material->color = look.buildings[n % look.buildings.size()];
      b.setTag("Obstacle");
      ++n;
    }
  }
}

// The world's edge: a concrete wall round the ground with a red and white band on top, so the
// end of the world is seen from afar instead of met as a fall.
void BuildEdgeWalls(World& world, Transform& parent) {
  constexpr float kAt = kGroundHalf - 2;  // wall centre line, metres from the origin
  constexpr float kHeight = 3.2f, kThick = 1.2f, kBand = 0.6f;
  constexpr int kPanels = 16;  // band panels per side, alternating red and white
  GameObject& edge = world.CreateGameObject("EdgeWalls", &parent);
  for (int side = 0; side < 4; ++side) {
    const bool alongX = side < 2;
    const float at = (side % 2 == 0 ? 1.0f : -1.0f) * kAt;
    const float length = 2 * kAt + kThick;
    const Vector3 size = alongX ? Vector3{length, kHeight, kThick} : Vector3{kThick, kHeight, length};
    const Vector3 centre = alongX ? Vector3{0, kHeight / 2, at} : Vector3{at, kHeight / 2, 0};
    GameObject& wall = Block(world, "EdgeWall", &edge.transform(), centre, size, 0x8d9399);
    wall.setTag("Obstacle");
    const float panel = length / kPanels;
    for (int k = 0; k < kPanels; ++k) {
      const float along = -length / 2 + panel * (static_cast<float>(k) + 0.5f);
      const Vector3 p = alongX ? Vector3{along, kHeight + kBand / 2, at} : Vector3{at, kHeight + kBand / 2, along};
      const Vector3 sz = alongX ? Vector3{panel, kBand, kThick + 0.1f} : Vector3{kThick + 0.1f, kBand, panel};
      GameObject& band = world.CreateGameObject("Band", &edge.transform());
      band.transform().setLocalPosition(p);
      auto& r = band.AddComponent<MeshRenderer>();
      r.mesh = Mesh::Box(sz);
      r.material = Paint((k + side) % 2 == 0 ? 0xd63031 : 0xf5f6fa);
      r.isStatic = true;
    }
  }
}

void AddTargetBody(GameObject& go, const TargetSpec& spec) {
  auto& body = go.AddComponent<Rigidbody>();
  auto& box = go.AddComponent<BoxCollider>();
  if (spec.kind == "helicopter") {
    body.setMass(2500);
    body.setUseGravity(false);  // it hovers; its own flight comes with the scripted vehicles
    box.setSize({2.8f, 2.8f, 6.5f});
    HelicopterLook(go);
  } else if (spec.kind == "soldier") {
    body.setMass(80);
    body.setConstraints(RigidbodyConstraints::FreezeRotation);
    box.setSize({0.6f, 1.8f, 0.6f});
    box.setCenter({0, 0.9f, 0});
    SoldierLook(go);
  } else {
    body.setMass(1200);
    box.setSize({2.0f, 1.6f, 4.4f});
    box.setCenter({0, 0.9f, 0});
    CarLook(go, spec.kind == "police_car", static_cast<int>(spec.name.size()) + static_cast<int>(spec.pose.position.z));
  }
}

void AddContainerBody(World& world, GameObject& container) {
  // A shipping container open at the front, where the door is: 3 m wide, 3 m tall, 5 m deep.
  Transform* t = &container.transform();
  Block(world, "WallLeft", t, {-1.55f, 1.5f, 0}, {0.1f, 3, 5}, 0xb5452c);
  Block(world, "WallRight", t, {1.55f, 1.5f, 0}, {0.1f, 3, 5}, 0xb5452c);
  Block(world, "WallBack", t, {0, 1.5f, -2.55f}, {3.2f, 3, 0.1f}, 0xa03c26);
  Block(world, "Roof", t, {0, 3.05f, 0}, {3.2f, 0.1f, 5.2f}, 0x8e3522);
  GameObject& door = Block(world, "Door", t, {0, 1.5f, 2.55f}, {3.0f, 3.0f, 0.1f}, 0xd35400);
  door.setTag("Door");
}

void AddCameraParts(GameObject& camera) {
  auto& cam = camera.AddComponent<Camera>();
  cam.farClipPlane = 600;
  cam.backgroundColor = Color::Hex(0xb8cbe0);
  // The crash tumble body: off while riding, the camera follows its rig.
  auto& box = camera.AddComponent<BoxCollider>();
  box.setSize({0.5f, 0.5f, 0.5f});
  box.setEnabled(false);
  auto& body = camera.AddComponent<Rigidbody>();
  body.setUseGravity(false);
  body.setIsKinematic(true);
}

void AddBikeBody(GameObject& bike, int index) {
  static constexpr uint32_t kPaint[] = {0xd35400, 0x2980b9, 0x27ae60, 0x8e44ad, 0xc0392b,
                                        0xf1c40f, 0x16a085, 0x2c3e50, 0xe84393, 0x7f8c8d};
  auto& body = bike.AddComponent<Rigidbody>();
  body.setMass(220);
  auto& box = bike.AddComponent<BoxCollider>();
  box.setSize({0.6f, 1.1f, 2.0f});
  box.setCenter({0, 0.6f, 0});
  const uint32_t paint = kPaint[index % 10];
  Part(bike, "Frame", Mesh::Box({0.35f, 0.45f, 1.3f}), paint, {0, 0.75f, 0});
  Part(bike, "Tank", Mesh::Box({0.45f, 0.3f, 0.6f}), paint, {0, 1.0f, 0.25f});
  Part(bike, "Seat", Mesh::Box({0.35f, 0.12f, 0.7f}), 0x1b1b1b, {0, 1.02f, -0.35f});
  Part(bike, "Handlebar", Mesh::Box({0.8f, 0.06f, 0.06f}), 0x222222, {0, 1.25f, 0.6f});
  Part(bike, "WheelFront", Mesh::Cylinder(0.34f, 0.16f, 14), 0x151515, {0, 0.34f, 0.75f}, {0, 0, 90});
  Part(bike, "WheelBack", Mesh::Cylinder(0.34f, 0.2f, 14), 0x151515, {0, 0.34f, -0.75f}, {0, 0, 90});
  Part(bike, "Rider", Mesh::Box({0.45f, 0.65f, 0.3f}), 0x2d3436, {0, 1.45f, -0.15f}, {-15, 0, 0});
  Part(bike, "Helmet", Mesh::Sphere(0.17f, 10, 6), paint, {0, 1.9f, -0.05f});
}

void AddGunParts(GameObject& gun, int index) {
  static constexpr uint32_t kMetal[] = {0x2d3436, 0x636e72, 0x1e272e, 0x485460, 0x57606f,
                                        0x3d3d3d, 0x4b4b4b, 0x2f3542, 0x535c68, 0x1c1c1c};
  const float length = 0.5f + 0.05f * static_cast<float>(index);
  Part(gun, "Body", Mesh::Box({0.09f, 0.14f, 0.45f}), kMetal[index % 10], {0, 0, 0});
  Part(gun, "Barrel", Mesh::Cylinder(0.025f, length, 8), 0x111111, {0, 0.03f, 0.2f + length / 2}, {90, 0, 0});
  Part(gun, "Grip", Mesh::Box({0.07f, 0.16f, 0.08f}), 0x3b2b1e, {0, -0.12f, -0.1f}, {-15, 0, 0});
}

void AddExplosion(GameObject& effect) {
  auto& fx = effect.AddComponent<ParticleSystem>();
  fx.startColor = Color::Hex(0xff8c1a);
  fx.startSize = 1.2f;
  fx.startLifetime = 0.9f;
  fx.startSpeed = 6;
  fx.shapeAngle = 80;
  fx.emissionRate = 160;
  fx.duration = 0.4f;
  fx.loop = false;
  fx.endSizeFactor = 3;
}

}  // namespace kestrel::ingame
