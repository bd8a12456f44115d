#include "models/display_models.h"

#include "models/gun_models.h"
#include "models/model_parts.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel {

namespace {
GameObject& Part(const char* name, Transform* parent, std::shared_ptr<Mesh> mesh, Color c, Vector3 pos,
                 Vector3 euler = {}) {
  GameObject& go = CreateGameObject(name, parent);
  go.transform().setLocalPosition(pos);
  go.transform().setLocalEulerAngles(euler);
  auto& r = go.AddComponent<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.material = Material::Create(c);
  return go;
}
}  // namespace

GameObject& BuildBikeModel(const ShopItem& bike, Transform* parent) {
  GameObject& root = CreateGameObject(bike.name, parent);
  Transform* t = &root.transform();
  const float r = bike.look.sizeA, len = bike.look.sizeB;
  const float half = len * 0.5f - r;
  const Color tyre = Color::Hex(0x1c1c1e), rim = Color::Hex(0xb8bcc4);
  // Wheels: cylinders turned so their axis runs along X.
  for (float z : {-half, half}) {
    Part("Tyre", t, Mesh::Cylinder(r, 0.16f, 16), tyre, {0, r, z}, {0, 0, 90});
    Part("Rim", t, Mesh::Cylinder(r * 0.55f, 0.18f, 12), rim, {0, r, z}, {0, 0, 90});
  }
  const float frameY = r * 1.9f;
  Part("Frame", t, Mesh::Box({0.18f, 0.22f, len * 0.62f}), bike.look.accent, {0, frameY, 0});
  Part("Engine", t, Mesh::Box({0.3f, 0.34f, 0.5f}), models::Shade(bike.look.accent, 0.8f), {0, r * 1.35f, -0.05f});
  Part("Tank", t, Mesh::Box({0.42f, 0.26f, 0.55f}), bike.look.body, {0, frameY + 0.2f, half * 0.35f});
  Part("Seat", t, Mesh::Box({0.32f, 0.1f, 0.55f}), Color::Hex(0x2a2a2e), {0, frameY + 0.17f, -half * 0.45f});
  Part("Tail", t, Mesh::Box({0.28f, 0.16f, 0.35f}), bike.look.body, {0, frameY + 0.16f, -half * 1.05f}, {-12, 0, 0});
  Part("Fairing", t, Mesh::Box({0.38f, 0.42f, 0.28f}), bike.look.body, {0, frameY + 0.22f, half * 0.95f}, {-25, 0, 0});
  Part("Fork", t, Mesh::Cylinder(0.045f, r * 2.2f, 8), rim, {0, r * 1.55f, half * 0.93f}, {-22, 0, 0});
  Part("Handlebar", t, Mesh::Cylinder(0.03f, 0.7f, 8), Color::Hex(0x303034), {0, frameY + 0.45f, half * 0.75f},
       {0, 0, 90});
  Part("Exhaust", t, Mesh::Cylinder(0.06f, 0.6f, 10), rim, {0.2f, r * 1.1f, -half * 0.6f}, {80, 0, 0});
  return root;
}

GameObject& BuildGunModel(const ShopItem& gun, Transform* parent) { return models::BuildGun(gun, parent); }

}  // namespace kestrel
