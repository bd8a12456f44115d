#include "models/rider_models.h"

#include <algorithm>
#include <cmath>

#include "models/mesh_kit.h"
#include "models/model_parts.h"

namespace kestrel::models {

namespace {

constexpr Color kTrousers = Color::Hex(0x2b303c);
constexpr Color kBoot = Color::Hex(0x16171a);
constexpr Color kGlove = Color::Hex(0x1e1f23);
constexpr Color kVisor = Color::Hex(0x1d2a36);
constexpr float kThigh = 0.45f, kUpperArm = 0.3f;

// Where a two-part limb of `part` metres a side bends to span `reach`: `out` is the unit
// direction the joint bends towards, sideways of the straight line.
Vector3 Bend(float reach, float part, Vector3 out) {
  const float half = reach * 0.5f;
  const float off = std::sqrt(std::max(part * part - half * half, 0.0004f));
  return Vector3{0, -half, 0} + out * off;
}

std::shared_ptr<Mesh> Leg(float reach, float side, Color paint) {
  MeshKit k;
  const Vector3 ankle{0, -reach, 0};
  const Vector3 knee = Bend(reach, kThigh, Vector3{side * 0.12f, 0, 1}.normalized());
  k.Tube({}, knee, 0.078f, 6, kTrousers, false);
  k.Ball(knee + Vector3{side * 0.01f, 0, 0.01f}, 0.07f, paint, {1, 1.1f, 1}, 6, 3);  // the knee armour
  k.Tube(knee, ankle, 0.062f, 6, kTrousers, false);
  // The boot: a shaft up the shin and the foot forward on the peg.
  k.Tube(ankle + (knee - ankle) * 0.45f, ankle, 0.068f, 6, kBoot, false);
  k.Box(ankle + Vector3{0, -0.03f, 0.06f}, {0.1f, 0.09f, 0.26f}, kBoot);
  k.Box(ankle + Vector3{0, -0.08f, 0.06f}, {0.105f, 0.02f, 0.27f}, Shade(kBoot, 1.8f));
  return k.Take();
}

std::shared_ptr<Mesh> Arm(float reach, float side, Color jacket, Color paint) {
  MeshKit k;
  const Vector3 wrist{0, -reach, 0};
  const Vector3 elbow = Bend(reach, kUpperArm, Vector3{side, -0.2f, -0.35f}.normalized());
  k.Ball({}, 0.075f, paint, {1, 1, 1}, 6, 3);  // shoulder armour
  k.Tube({}, elbow, 0.058f, 6, jacket, false);
  k.Ball(elbow, 0.055f, paint, {1, 1, 1}, 5, 3);
  k.Tube(elbow, wrist, 0.05f, 6, jacket, false);
  k.Tube(wrist + (elbow - wrist).normalized() * 0.07f, wrist, 0.056f, 6, kGlove, false);  // the gauntlet
  k.Box(wrist + Vector3{0, -0.03f, 0}, {0.09f, 0.1f, 0.08f}, kGlove);
  k.Box(wrist + Vector3{side * 0.035f, -0.03f, 0.01f}, {0.03f, 0.07f, 0.06f}, paint);  // knuckle guard
  return k.Take();
}

}  // namespace

RiderMeshes BuildRiderMeshes(const ShopItemLook& look, float legReach, float armReach) {
  const Color paint = look.body, jacket = look.accent;
  RiderMeshes m;
  MeshKit k;
  // Hips: trousers under the jacket's hem.
  k.Box({0, -0.01f, 0}, {0.34f, 0.17f, 0.27f}, kTrousers);
  k.Box({0, 0.07f, 0}, {0.36f, 0.05f, 0.28f}, jacket);
  m.pelvis = k.Take();

  // The jacket narrows to the waist; panels in the bike's paint down the sides and the back, a
  // hump behind the collar.
  k.Box({0, 0.13f, 0}, {0.32f, 0.26f, 0.22f}, jacket);
  k.Box({0, 0.36f, 0.005f}, {0.4f, 0.24f, 0.25f}, jacket);
  for (float s : {-1.0f, 1.0f})
    k.Box({s * 0.19f, 0.26f, 0}, {0.035f, 0.38f, 0.16f}, paint, {0, 0, s * -6.0f});
  k.Box({0, 0.3f, -0.125f}, {0.1f, 0.34f, 0.012f}, paint);
  k.Box({0, 0.46f, -0.11f}, {0.16f, 0.1f, 0.07f}, paint);
  k.Cylinder({0, 0.5f, 0}, 0.075f, 0.05f, 8, Shade(jacket, 0.7f));  // collar
  m.torso = k.Take();

  // The helmet: shell in the paint, a dark visor band across the front, chin bar, a stripe.
  k.Cylinder({0, 0.03f, 0}, 0.055f, 0.08f, 6, kTrousers);
  k.Ball({0, 0.13f, 0}, 0.155f, paint, {0.95f, 0.95f, 1.08f}, 9, 6);
  k.Ball({0, 0.125f, 0.05f}, 0.135f, kVisor, {0.96f, 0.42f, 1.0f}, 9, 4);
  k.Box({0, 0.035f, 0.1f}, {0.17f, 0.07f, 0.09f}, Shade(paint, 0.75f));
  k.Box({0, 0.266f, 0.0f}, {0.05f, 0.012f, 0.22f}, jacket);  // flush with the crown, no fin
  k.Box({0, 0.21f, -0.155f}, {0.13f, 0.03f, 0.05f}, jacket, {-15, 0, 0});
  m.head = k.Take();

  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;
    m.legs[static_cast<size_t>(i)] = Leg(legReach, side, paint);
    m.arms[static_cast<size_t>(i)] = Arm(armReach, side, jacket, paint);
  }
  return m;
}

}  // namespace kestrel::models
