// The game scene's world: sky and sun, the ground with the city on it, the start containers,
// the targets' bodies, the player's guns, the camera's crash body and the explosions.
#include <array>
#include <vector>

#include "combat/explosion.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/occluder.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "combat/gun_holder.h"
#include "models/container_models.h"
#include "models/gun_models.h"
#include "models/model_parts.h"
#include "models/target_models.h"
#include "scenes/drivable_ground.h"
#include "scenes/ingame_scene_parts.h"
#include "scenes/vehicle_models.h"
#include "vehicles/blob_shadow.h"
#include "vehicles/spinner.h"

namespace kestrel::ingame {

using models::CarLook;
using models::HelicopterLook;
using models::SoldierLook;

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

  BuildCity(world, env.transform(), look);
}

void AddTargetBody(GameObject& go, const TargetSpec& spec) {
  auto& body = go.AddComponent<Rigidbody>();
  auto& box = go.AddComponent<BoxCollider>();
  if (spec.kind == "helicopter") {
    body.setMass(2500);
    body.setUseGravity(false);  // it hovers; its own flight comes with the scripted vehicles
    box.setSize({2.8f, 2.8f, 6.5f});
    const models::HelicopterParts look = HelicopterLook(go, Color::Hex(0x3d4a2a));
    look.rotor->gameObject().AddComponent<Spinner>();
    Shadow(go, models::kHelicopterFootprint);
  } else if (spec.kind == "soldier") {
    body.setMass(80);
    body.setConstraints(RigidbodyConstraints::FreezeRotation);
    box.setSize({0.6f, 1.8f, 0.6f});
    box.setCenter({0, 0.9f, 0});
    SoldierLook(go);
    // A cop on a wagon's roof keeps his shadow at his feet: the roof has no collider to find.
    Shadow(go, models::kSoldierFootprint).followGround = !spec.onTrain;
  } else {
    static constexpr uint32_t kTraffic[] = {0xc0392b, 0xe6b422, 0x2e8b57, 0x6c5ce7};
    body.setMass(1200);
    box.setSize({2.0f, 1.6f, 4.4f});
    box.setCenter({0, 0.9f, 0});
    CarLook(go, spec.kind == "police_car", Color::Hex(kTraffic[spec.name.size() % 4]));
    Shadow(go, models::kCarFootprint);
  }
}

void AddContainerBody(World& world, GameObject& container, int levelNumber) {
  // Walls, roof and door keep plain box colliders; the look is one static mesh for the shell
  // and one for the door, which moves.
  Transform* t = &container.transform();
  const Vector3 in = models::kContainerInside;
  const float wall = models::kContainerWall;
  auto solid = [&](const char* name, Vector3 at, Vector3 size) -> GameObject& {
    GameObject& go = world.CreateGameObject(name, t);
    go.transform().setLocalPosition(at);
    go.AddComponent<BoxCollider>().setSize(size);
    // Solid steel: the city behind the walls and the shut door is not drawn.
    go.AddComponent<Occluder>().size = size;
    return go;
  };
  solid("WallLeft", {-(in.x + wall) / 2, in.y / 2, 0}, {wall, in.y, in.z});
  solid("WallRight", {(in.x + wall) / 2, in.y / 2, 0}, {wall, in.y, in.z});
  solid("WallBack", {0, in.y / 2, -(in.z + wall) / 2}, {in.x + 2 * wall, in.y, wall});
  solid("Roof", {0, in.y + wall / 2, 0}, {in.x + 2 * wall, wall, in.z + 2 * wall});
  const uint32_t paint = models::ContainerPaint(levelNumber);
  auto look = [](GameObject& go, std::shared_ptr<Mesh> mesh, bool still) {
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material = Material::Create(Color::white());  // the colours are in the vertices
    r.isStatic = still;
  };
  look(world.CreateGameObject("Shell", t), models::ContainerShellMesh(paint), true);
  GameObject& door = solid("Door", models::kContainerDoorAt, models::kContainerDoorSize);
  door.setTag("Door");
  // The leaf stops short of the frame by a slit; what shows through it still draws.
  door.GetComponent<Occluder>()->size = models::kContainerDoorSize - Vector3{0.04f, 0.04f, 0.04f};
  look(door, models::ContainerDoorMesh(paint), false);
  // The target the rider aims at; it goes when the door opens.
  GameObject& aim = world.CreateGameObject("AimMarker", &door.transform());
  aim.transform().setLocalPosition(models::kContainerTargetAt);
  look(aim, models::ContainerTargetMesh(), false);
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

void AddGunParts(GameObject& gun, const ShopItem& item) {
  models::BuildGun(item, &gun.transform());
  // Only the gun camera draws a held gun (the spent shell, added with the gun's wiring, flies
  // in the world and keeps its own layer).
  std::vector<Transform*> open{&gun.transform()};
  while (!open.empty()) {
    Transform* t = open.back();
    open.pop_back();
    t->gameObject().setLayer(GunHolder::kHeldGunLayer);
    for (Transform* c : t->children()) open.push_back(c);
  }
}

void AddExplosion(GameObject& effect) {
  // The blast itself comes from the level's shared effects each time the object is switched on.
  effect.AddComponent<Explosion>();
}

}  // namespace kestrel::ingame
