/*
 * Builds the visible parts of cars, the helicopter, the soldier and train cars out of boxes,
 * cylinders and spheres hung under a game object the caller passes in. The parts that later move
 * sit under empty pivot nodes, and the car, helicopter and train builders return pointers to those
 * pivots so that other components can turn them; the soldier has none. Overlapping parts differ by
 * a centimetre or so in size on purpose, so that the outer one shows and two faces never share a
 * plane. Sizes, offsets and pivots therefore depend on each other and have to be changed together.
 */
#include "models/target_models.h"

#include "models/mesh_kit.h"
#include "models/model_parts.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel::models {

namespace {

constexpr uint32_t kTyre = 0x1b1b1b;
constexpr uint32_t kTrim = 0x23262b;
constexpr uint32_t kRim = 0x9aa0a8;
constexpr uint32_t kGlass = 0x2c4254;

// An empty pivot with no mesh: whatever is parented to it turns about `at`, which is why wheels
// and rotors are built around their own origin.
GameObject& Node(GameObject& parent, const char* name, Vector3 at) {
  GameObject& go = parent.world().CreateGameObject(name, &parent.transform());
  go.transform().setLocalPosition(at);
  return go;
}

GameObject& Glow(GameObject& parent, const char* name, Vector3 size, uint32_t rgb, Vector3 at, float strength = 1) {
  GameObject& go = Part(parent, name, Mesh::Box(size), rgb, at);
  // Emission is set on the material that Part gave the renderer, so this works only after Part has
  // made both. `strength` scales the glow alone; the base colour stays `rgb`.
  go.GetComponent<MeshRenderer>()->material->emissionColor = Color::Hex(rgb) * strength;
  return go;
}

// A road wheel whose spokes show it turning: tyre, rim and a spoke bar under a roll node.
Transform& RoadWheel(GameObject& parent, float radius, float width) {
  GameObject& roll = Node(parent, "Wheel", {});
  // The 90 degrees about Z lay the cylinder's axis along X, the axis the roll node turns about.
  Part(roll, "Tyre", Mesh::Cylinder(radius, width, 12), kTyre, {}, {0, 0, 90});
  // Each layer is a little wider than the one before: for a 0.26 m tyre the rim is 0.28 and the
  // spoke 0.29, so rim and spoke show on both faces.
  Part(roll, "Rim", Mesh::Cylinder(radius * 0.58f, width + 0.02f, 8), kRim, {}, {0, 0, 90});
  Part(roll, "Spoke", Mesh::Box({width + 0.03f, radius * 0.95f, radius * 0.2f}), 0x5c636b, {});
  return roll.transform();
}

}  // namespace

// The pointers returned are non-owning and point at objects under `go`. `paint` is ignored for a
// police car, whose shell is white.
CarParts CarLook(GameObject& go, bool police, Color paint) {
  CarParts parts;
  const Color body = police ? Color::Hex(0xf4f4f4) : paint;
  parts.body = &Part(go, "CarBody", Mesh::Box({1.8f, 0.55f, 4.2f}), body, {0, 0.68f, 0});
  // Cabin: painted roof and pillars over a glass band that shows on every side.
  Part(go, "Cabin", Mesh::Box({1.56f, 0.5f, 2.1f}), body, {0, 1.2f, -0.2f});
  // The glass is 4 cm wider and longer than the cabin but only 0.32 m high against 0.5, which
  // leaves painted strips above and below it. The pillar is 2 cm wider again, so it crosses the
  // glass at the sides.
  Part(go, "Windows", Mesh::Box({1.6f, 0.32f, 2.14f}), kGlass, {0, 1.2f, -0.2f});
  Part(go, "Pillar", Mesh::Box({1.62f, 0.32f, 0.1f}), body, {0, 1.2f, -0.15f});
  for (float z : {2.1f, -2.1f}) Part(go, "Bumper", Mesh::Box({1.84f, 0.18f, 0.14f}), kTrim, {0, 0.5f, z});
  Part(go, "Grille", Mesh::Box({0.8f, 0.14f, 0.04f}), kTrim, {0, 0.74f, 2.1f});
  for (float x : {-0.6f, 0.6f}) {
    Glow(go, "Headlight", {0.34f, 0.12f, 0.04f}, 0xfff3c8, {x, 0.8f, 2.1f});
    Glow(go, "TailLight", {0.32f, 0.12f, 0.04f}, 0xb01515, {x * 1.03f, 0.82f, -2.1f}, 0.5f);
  }
  // Wheels: front ones steer on a node above the roll node.
  struct Corner { float x, z; bool front; };
  // The order is the one CarParts promises for `wheels`. The front pair has to come first, because
  // the loop uses the same index for `steered`, which has room for two.
  const Corner corners[] = {{-0.85f, 1.35f, true}, {0.85f, 1.35f, true}, {-0.85f, -1.35f, false}, {0.85f, -1.35f, false}};
  for (size_t i = 0; i < 4; ++i) {
    const Corner& c = corners[i];
    // The hub sits one tyre radius up, so the tyre touches y = 0. Steering turns this hub and
    // rolling turns the node below it, so the two rotations don't mix.
    GameObject& hub = Node(go, c.front ? "Steer" : "Axle", {c.x, kCarTyreRadius, c.z});
    parts.wheels[i] = &RoadWheel(hub, kCarTyreRadius, 0.26f);
    if (c.front) parts.steered[i] = &hub.transform();
  }
  // For a civilian car `lightBar`, `redLamp` and `blueLamp` stay null; callers must check before
  // using them.
  if (!police) return parts;
  // Black-and-white: dark doors, a blue flash along each side, a push bar, the light bar.
  Part(go, "Doors", Mesh::Box({1.82f, 0.3f, 1.9f}), 0x15171c, {0, 0.6f, -0.15f});
  Part(go, "Flash", Mesh::Box({1.83f, 0.08f, 4.0f}), 0x1d4fb8, {0, 0.86f, 0});
  Part(go, "PushBar", Mesh::Box({1.0f, 0.32f, 0.08f}), kTrim, {0, 0.62f, 2.22f});
  // The bar is centred at 1.5 and 0.1 high, so it rests on the cabin roof at 1.45. Lenses, lamps
  // and gun mount are its children, with offsets measured from the bar.
  GameObject& bar = Part(go, "LightBar", Mesh::Box({1.3f, 0.1f, 0.32f}), kTrim, {0, 1.5f, -0.3f});
  parts.lightBar = &bar;
  Part(bar, "RedLens", Mesh::Box({0.55f, 0.13f, 0.28f}), 0x6e1212, {-0.33f, 0.1f, 0});
  Part(bar, "BlueLens", Mesh::Box({0.55f, 0.13f, 0.28f}), 0x13236e, {0.33f, 0.1f, 0});
  // Each lamp is 2 cm larger than its dark lens on every axis and shares its centre. Switched on
  // it hides the lens; switched off it uncovers it.
  parts.redLamp = &Glow(bar, "RedLight", {0.57f, 0.15f, 0.3f}, 0xff2020, {-0.33f, 0.1f, 0});
  parts.blueLamp = &Glow(bar, "BlueLight", {0.57f, 0.15f, 0.3f}, 0x2a5cff, {0.33f, 0.1f, 0});
  // The roof gun's mount; the gun itself comes with the car's weapon.
  Part(bar, "GunMount", Mesh::Box({0.12f, 0.42f, 0.12f}), kTrim, {0, 0.26f, 0.1f});
  parts.redLamp->SetActive(false);
  parts.blueLamp->SetActive(false);
  return parts;
}

HelicopterParts HelicopterLook(GameObject& go, Color paint) {
  HelicopterParts parts;
  const uint32_t dark = 0x1a1d20;
  auto painted = [&](const char* name, std::shared_ptr<Mesh> mesh, Vector3 at, Vector3 euler = {}) {
    return &Part(go, name, std::move(mesh), paint, at, euler);
  };
  painted("Cabin", Mesh::Sphere(1.3f, 14, 10), {0, 0, 0.4f});
  Part(go, "Canopy", Mesh::Sphere(0.95f, 12, 8), kGlass, {0, 0.25f, 1.15f});
  painted("Engine", Mesh::Box({1.1f, 0.6f, 1.8f}), {0, 1.05f, -0.1f});
  painted("TailBoom", Mesh::Box({0.35f, 0.35f, 4.2f}), {0, 0.35f, -2.7f}, {-4, 0, 0});
  painted("Fin", Mesh::Box({0.1f, 1.1f, 0.7f}), {0, 0.95f, -4.7f}, {-15, 0, 0});
  painted("Stabiliser", Mesh::Box({1.5f, 0.07f, 0.45f}), {0, 0.5f, -4.2f});
  Part(go, "Mast", Mesh::Cylinder(0.12f, 0.5f), kRim, {0, 1.5f, 0.2f});
  // The pivot stands just above the mast, whose top is at 1.5 + 0.25 = 1.75. Two crossed bars
  // through it make four blades.
  GameObject& rotor = Node(go, "Rotor", {0, 1.78f, 0.2f});
  Part(rotor, "Hub", Mesh::Cylinder(0.22f, 0.14f, 8), dark, {});
  Part(rotor, "Blade", Mesh::Box({8.4f, 0.05f, 0.32f}), dark, {});
  Part(rotor, "Blade", Mesh::Box({0.32f, 0.05f, 8.4f}), dark, {});
  parts.rotor = &rotor.transform();
  // Offset 0.12 to the side so that the blades, 0.04 thick, spin clear of the fin, which reaches
  // only 0.05 from the centre line.
  GameObject& tail = Node(go, "TailRotor", {0.12f, 1.0f, -4.75f});
  Part(tail, "Blade", Mesh::Box({0.04f, 1.4f, 0.14f}), dark, {});
  Part(tail, "Blade", Mesh::Box({0.04f, 0.14f, 1.4f}), dark, {});
  parts.tailRotor = &tail.transform();
  for (float x : {-0.85f, 0.85f}) {
    Part(go, "Skid", Mesh::Box({0.1f, 0.1f, 2.8f}), dark, {x, -1.4f, 0.3f});
    // The struts lean by side so that their feet spread outwards: on the right the foot ends near
    // x = 0.72 + 0.3 * sin 18 = 0.82, within the skid's 0.8 to 0.9.
    for (float z : {-0.4f, 1.0f})
      Part(go, "Strut", Mesh::Box({0.07f, 0.6f, 0.07f}), dark, {x * 0.85f, -1.1f, z}, {0, 0, x > 0 ? 18.0f : -18.0f});
  }
  Glow(go, "Beacon", {0.14f, 0.08f, 0.14f}, 0xff3030, {0, -1.25f, 0.5f});
  return parts;
}

// Nothing is returned because no part is meant to be moved on its own; the pose is fixed in the
// angles below.
void SoldierLook(GameObject& go) {
  const uint32_t olive = 0x556b2f, dark = 0x3a4724, boots = 0x1e1e1a, skin = 0xc99a6e;
  // Feet apart, one ahead: a firing stance that reads from the saddle at 50 m.
  Part(go, "LegL", Mesh::Box({0.18f, 0.86f, 0.22f}), dark, {-0.14f, 0.45f, 0.08f}, {-10, 0, 3});
  // The mirror image of the left leg: the opposite pitch puts this foot behind, and the boots' z
  // offsets follow the two feet.
  Part(go, "LegR", Mesh::Box({0.18f, 0.86f, 0.22f}), dark, {0.14f, 0.45f, -0.08f}, {10, 0, -3});
  Part(go, "BootL", Mesh::Box({0.2f, 0.12f, 0.32f}), boots, {-0.15f, 0.06f, 0.18f});
  Part(go, "BootR", Mesh::Box({0.2f, 0.12f, 0.32f}), boots, {0.15f, 0.06f, -0.1f});
  Part(go, "Belt", Mesh::Box({0.44f, 0.14f, 0.26f}), boots, {0, 0.9f, 0});
  Part(go, "Torso", Mesh::Box({0.5f, 0.58f, 0.28f}), olive, {0, 1.24f, 0.02f}, {6, 0, 0});
  // Shares the torso's 6 degree lean; with a different angle the torso would poke through the
  // vest.
  Part(go, "Vest", Mesh::Box({0.53f, 0.38f, 0.33f}), dark, {0, 1.27f, 0.04f}, {6, 0, 0});
  Part(go, "Head", Mesh::Sphere(0.13f, 10, 6), skin, {0, 1.64f, 0.07f});
  Part(go, "Helmet", Mesh::Sphere(0.165f, 10, 6), dark, {0, 1.71f, 0.05f});
  // Arms reach for the rifle the soldier aims (the enemy gun, added with his weapon): right
  // hand on the grip by the hip, left hand forward under the barrel.
  Part(go, "ArmR", Mesh::Box({0.13f, 0.42f, 0.13f}), olive, {0.3f, 1.3f, 0.1f}, {-30, 12, 0});
  Part(go, "ArmL", Mesh::Box({0.13f, 0.72f, 0.13f}), olive, {-0.01f, 1.345f, 0.2f}, {-70, 54, 0});
}

std::array<Transform*, 4> TrainCarLook(GameObject& car, bool engine, int variant) {
  static constexpr uint32_t kWagonPaint[] = {0x8e4a2f, 0x4f6272, 0x6b5b3e};
  // The variant wraps round the three paints, so 4 picks the second. It must not be negative,
  // since the remainder would be too. The engine ignores it.
  const uint32_t paint = engine ? 0xc0392b : kWagonPaint[variant % 3];
  Part(car, "Chassis", Mesh::Box({3.1f, 0.45f, 12.2f}), kTrim, {0, 0.82f, 0});
  if (engine) {
    // Long hood ahead (-Z), the cab behind it.
    Part(car, "Hood", Mesh::Box({2.5f, 2.2f, 7.8f}), paint, {0, 2.15f, -2.1f});
    Part(car, "Cab", Mesh::Box({3.0f, 3.0f, 3.6f}), paint, {0, 2.55f, 4.1f});
    Part(car, "CabWindows", Mesh::Box({3.04f, 0.8f, 3.0f}), kGlass, {0, 3.4f, 4.1f});
    Part(car, "CabRoof", Mesh::Box({3.2f, 0.2f, 3.9f}), 0x2c3e50, {0, 4.15f, 4.1f});
    Part(car, "Stripe", Mesh::Box({3.14f, 0.3f, 12.2f}), 0xf1c40f, {0, 1.2f, 0});
    Part(car, "Stack", Mesh::Cylinder(0.2f, 0.6f, 8), kTrim, {0, 3.5f, -4.5f});
    // The hood's front face is at -2.1 - 3.9 = -6.0, so the lamp sits just ahead of it.
    Glow(car, "Headlight", {0.5f, 0.3f, 0.05f}, 0xfff3c8, {0, 2.7f, -6.03f});
  } else {
    Part(car, "Body", Mesh::Box({3.0f, 2.4f, 12.0f}), paint, {0, 2.2f, 0});
    // Ribs and door use the wagon's paint darkened to 70%; alpha is set to 1 explicitly, whatever
    // the scaling did to it.
    const Color rib = Color::Hex(paint) * 0.7f;
    for (float z : {-4.5f, -1.5f, 1.5f, 4.5f})
      Part(car, "Rib", Mesh::Box({3.06f, 2.4f, 0.12f}), Color{rib.r, rib.g, rib.b, 1}, {0, 2.2f, z});
    Part(car, "Door", Mesh::Box({3.04f, 2.0f, 2.4f}), Color{rib.r, rib.g, rib.b, 1}, {0, 2.1f, 0});
    // The roof the cops ride: a walkway and railings they stand behind.
    Part(car, "Walkway", Mesh::Box({0.9f, 0.04f, 12.0f}), 0x7a5a3a, {0, kWagonDeckHeight, 0});
    // Posts are 0.9 high and centred at 3.85, so they run from the deck at 3.4 to the top rail at
    // 4.3. A change of deck height has to move rails and posts too.
    for (float x : {-1.45f, 1.45f}) {
      for (float y : {3.85f, 4.3f}) Part(car, "Rail", Mesh::Box({0.05f, 0.05f, 11.8f}), 0xd0a020, {x, y, 0});
      for (float z : {-5.8f, -2.9f, 0.0f, 2.9f, 5.8f})
        Part(car, "Post", Mesh::Box({0.06f, 0.9f, 0.06f}), 0xd0a020, {x, 3.85f, z});
    }
  }
  // Wheels show only between the bogie and the rail. Each axle is one mesh: its two discs, and
  // a bright crank bar across each outer face that shows them turning.
  MeshKit k;
  for (float x : {-1.3f, 1.3f}) {
    k.Cylinder({x, 0, 0}, kTrainWheelRadius, 0.14f, 8, 0x3a3a3a, {0, 0, 90});
    // At 1.06 times the disc's offset the bar stands about 2 cm out of the outer face (1.393
    // against 1.37).
    k.Box({x * 1.06f, 0, 0}, {0.03f, kTrainWheelRadius * 1.6f, 0.12f}, kRim);
  }
  // One mesh and one material serve all four axles; changing either through one renderer changes
  // the others.
  const std::shared_ptr<Mesh> axle = k.Take();
  const std::shared_ptr<Material> plain = Paint(0xffffff);
  std::array<Transform*, 4> axles{};
  size_t n = 0;
  // Gives axles at z = -4.75, -3.25, 3.25 and 4.75, front to back. Two bogies of two axles exactly
  // fill the array, and `n` is not checked against its size.
  for (float bogie : {-4.0f, 4.0f}) {
    Part(car, "Bogie", Mesh::Box({2.4f, 0.5f, 2.6f}), kTyre, {0, 0.55f, bogie});
    for (float dz : {-0.75f, 0.75f}) {
      GameObject& roll = Node(car, "Axle", {0, kTrainWheelRadius, bogie + dz});
      auto& r = roll.AddComponent<MeshRenderer>();
      r.mesh = axle;
      r.material = plain;
      axles[n++] = &roll.transform();
    }
  }
  return axles;
}

}  // namespace kestrel::models
