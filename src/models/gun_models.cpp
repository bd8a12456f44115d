/*
 * Builds a gun as a tree of small coloured primitives under one root object. BuildGun makes the
 * root, wraps it in a GunBuilder that carries the record's colours and two lengths, and hands that
 * to the function chosen by the record's model kind. That function places parts at fractions of
 * those lengths, so a longer record stretches the gun along Z while heights and widths are plain
 * constants. On the way it leaves empty markers for the muzzle and the ejection port, and
 * BuildMuzzleFlash hangs an inactive flash under the muzzle marker.
 */
#include "models/gun_models.h"

#include <algorithm>
#include <cmath>

#include "models/model_parts.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel::models {

namespace {

// Gunmetal, rubber and glass shared by every model, so the record colours stay the accents.
const Color kSteel = Color::Hex(0x363a40);
const Color kBlack = Color::Hex(0x1c1d20);
const Color kGlass = Color::Hex(0x3a6f8f);

// Places the parts of one gun under its root. Lengths in metres; +Z forward, +Y up, +X right.
class GunBuilder {
 public:
  // The look's sizeA becomes the barrel length and sizeB the length the other parts scale from.
  // Colours and sizes are copied, but the root is held by reference, so it has to outlive the
  // builder.
  GunBuilder(GameObject& model, const ShopItem& gun)
      : root(model), body(gun.look.body), accent(gun.look.accent), barrel(gun.look.sizeA), length(gun.look.sizeB) {}

  GameObject& Box(const char* name, Vector3 size, Vector3 at, Color c, Vector3 euler = {}) {
    return Part(root, name, Mesh::Box(size), c, at, euler);
  }
  // A round bar along Z, centred at `at`.
  GameObject& Tube(const char* name, float radius, float len, Vector3 at, Color c, int segments = 10) {
    // A cylinder mesh stands upright along Y; the quarter turn about X lays it along Z, so `len`
    // ends up as its extent in Z.
    return Part(root, name, Mesh::Cylinder(radius, len, segments), c, at, {90, 0, 0});
  }
  // A round bar along X (bolt handles, pins, knobs).
  GameObject& Pin(const char* name, float radius, float len, Vector3 at, Color c) {
    // The same upright cylinder, turned about Z instead so that it lies along X.
    return Part(root, name, Mesh::Cylinder(radius, len, 8), c, at, {0, 0, 90});
  }
  GameObject& Marker(const char* name, Vector3 at, GameObject* parent = nullptr) {
    // With no parent given, the marker hangs from the gun's root. Its position is local to
    // whichever parent it got.
    GameObject& m = root.world().CreateGameObject(name, &(parent ? *parent : root).transform());
    m.transform().setLocalPosition(at);
    return m;
  }
  // A barrel of `len` from `startZ`, with the muzzle marker and its hidden flash at its end, or
  // at the end of a muzzle device of `tipLen` that the caller puts on it (TipZ gives its centre).
  void Barrel(float radius, float startZ, float len, float y, Color c, float flashSize, float tipLen = 0) {
    // The cylinder is centred on its position, so half of `len` is added to put its rear end on
    // `startZ`.
    Tube("Barrel", radius, len, {0, y, startZ + len * 0.5f}, c);
    // Only room is left for the muzzle device: the marker moves forward by `tipLen`, but no part
    // is built for it here.
    Muzzle({0, y, startZ + len + tipLen}, flashSize);
  }
  // Must be given the same start, length and tip length as the matching Barrel call, or the device
  // and the muzzle marker drift apart. With start 0.5, length 0.2 and tip 0.06 the device is
  // centred at 0.73 and the marker sits on its front face at 0.76.
  static float TipZ(float startZ, float len, float tipLen) { return startZ + len + tipLen * 0.5f; }
  // The flash is a child of the marker, so the flash's own origin lies at the mouth of the bore.
  void Muzzle(Vector3 at, float flashSize) { BuildMuzzleFlash(Marker(kMuzzleName, at), flashSize); }
  void Eject(Vector3 at) { Marker(kEjectName, at); }
  // A pistol grip raked back at the bottom; `top` is where it meets the receiver.
  void Grip(Vector3 top, float height, Color c) {
    // The centre goes down 0.45 of the height rather than half, so before tilting 5% of the grip
    // stays buried in the frame. A height of 0.12 puts the centre 0.054 below `top` and 0.0144
    // behind it; the 16 degree turn about X then swings the bottom back.
    Box("Grip", {0.045f, height, 0.065f}, top + Vector3{0, -height * 0.45f, -height * 0.12f}, c, {16, 0, 0});
  }
  void TriggerGuard(Vector3 front, float len) {
    // `front` is the guard's front end and `len` runs backwards from it, hence the negative Z
    // offsets; the trigger hangs just behind the middle, at 0.55 of the length.
    Box("TriggerGuard", {0.012f, 0.01f, len}, front + Vector3{0, -0.045f, -len * 0.5f}, kBlack);
    Box("TriggerGuardFront", {0.012f, 0.04f, 0.01f}, front + Vector3{0, -0.025f, 0}, kBlack);
    Box("Trigger", {0.008f, 0.028f, 0.008f}, front + Vector3{0, -0.022f, -len * 0.55f}, kSteel, {-12, 0, 0});
  }
  // A magazine hanging from `top`, curving forward over its `segments`.
  void Magazine(Vector3 top, Vector3 size, int segments, float curveDeg, Color c) {
    // Each segment covers an equal share of the height, measured along the curve and not straight
    // down.
    const float step = size.y / static_cast<float>(segments);
    Vector3 at = top;
    for (int i = 0; i < segments; ++i) {
      // Takes the angle at the middle of the segment, so the bend is spread evenly. For 28 degrees
      // over 4 segments the turns are -3.5, -10.5, -17.5 and -24.5; negative turns about X swing
      // the lower end forward.
      const float deg = -curveDeg * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
      const float rad = deg * Mathf::Deg2Rad;
      // Down the magazine's own axis, which leans forward as it curves.
      const Vector3 down{0, -std::cos(rad), -std::sin(rad)};
      // The box is made 8% longer than its step so that neighbours overlap and no wedge-shaped gap
      // opens at the bends.
      Box("Magazine", {size.x, step * 1.08f, size.z}, at + down * (step * 0.5f), c, {deg, 0, 0});
      // Advances by the plain step, not the lengthened box, so the chain keeps its intended length
      // and the next segment starts where this one's axis ends.
      at = at + down * step;
    }
  }
  // Two splayed legs folded forward under the barrel.
  void Bipod(Vector3 mount, float legLength) {
    Box("BipodMount", {0.05f, 0.025f, 0.04f}, mount, kBlack);
    // `side` signs both the sideways offset and the roll, which mirrors the legs. A 0.22 leg is
    // centred about 0.04 out, 0.09 down and 0.05 forward of the mount, and its tilt carries the
    // foot further the same way.
    for (float side : {-1.0f, 1.0f})
      Part(root, "BipodLeg", Mesh::Cylinder(0.007f, legLength, 6), kSteel,
           mount + Vector3{side * legLength * 0.18f, -legLength * 0.42f, legLength * 0.22f}, {-28, 0, side * 20});
  }
  // A telescopic sight along Z over `at`.
  void Scope(Vector3 at, float len, float radius) {
    Tube("ScopeTube", radius, len, at, kBlack, 12);
    Tube("ScopeFrontBell", radius * 1.45f, len * 0.22f, at + Vector3{0, 0, len * 0.45f}, kBlack, 12);
    // The front bell ends at 0.45 + 0.11 = 0.56 of the length; the lens is 0.004 thick, so adding
    // 0.002 rests its back on the bell's face instead of burying it.
    Tube("ScopeLens", radius * 1.25f, 0.004f, at + Vector3{0, 0, len * 0.56f + 0.002f}, kGlass, 12);
    Tube("ScopeEyepiece", radius * 1.25f, len * 0.16f, at + Vector3{0, 0, -len * 0.45f}, kBlack, 12);
    // Left unrotated, the cylinder stands up. At 2.6 radii tall it passes right through the tube,
    // which is 2 radii thick, and shows as a knob above and below.
    Part(root, "ScopeTurret", Mesh::Cylinder(radius * 0.45f, radius * 2.6f, 8), kSteel, at);  // upright
    // The rings are centred one radius below the axis, so they wrap the lower half of the tube and
    // reach down towards the receiver.
    for (float z : {-0.22f, 0.22f}) Box("ScopeRing", {radius * 1.8f, radius * 2.2f, 0.018f}, at + Vector3{0, -radius, z * len}, kSteel);
  }

  GameObject& root;
  Color body, accent;
  float barrel, length;
};

// ---- the ten kinds ----

void BuildPistol(GunBuilder& b) {
  // Most Z positions below are fractions of the slide, which itself runs from -0.16 to 0.84 of
  // this length around the origin.
  const float slide = b.length * 0.62f;
  b.Box("Slide", {0.05f, 0.052f, slide}, {0, 0.07f, slide * 0.34f}, b.body);
  // The bands are 0.052 wide on a 0.05 slide, so 1 mm shows on each side; at equal width their
  // side faces would coincide with the slide's. Their 12 mm spacing does not scale with the gun.
  for (int i = 0; i < 4; ++i)
    b.Box("Serration", {0.052f, 0.04f, 0.005f}, {0, 0.07f, -slide * 0.1f + 0.012f * static_cast<float>(i)}, Shade(b.body, 0.6f));
  b.Box("Frame", {0.044f, 0.03f, slide * 0.9f}, {0, 0.03f, slide * 0.3f}, Shade(b.body, 0.8f));
  b.Box("Ejector", {0.052f, 0.018f, 0.035f}, {0, 0.082f, slide * 0.45f}, b.accent);
  // Both sights are centred at 0.101 so that they sink 1 mm into the slide's top at 0.096 and
  // leave no gap.
  b.Box("RearSight", {0.03f, 0.012f, 0.01f}, {0, 0.101f, -slide * 0.12f}, kBlack);
  b.Box("FrontSight", {0.008f, 0.012f, 0.008f}, {0, 0.101f, slide * 0.8f}, kBlack);
  b.Box("Hammer", {0.014f, 0.022f, 0.014f}, {0, 0.078f, -slide * 0.2f}, kSteel, {-20, 0, 0});
  b.Grip({0, 0.02f, 0.0f}, 0.12f, Shade(b.body, 0.7f));
  // Panel and magazine base repeat the grip's 16 degree tilt; change one and the others have to
  // follow.
  b.Box("GripPanel", {0.05f, 0.08f, 0.045f}, {0, -0.03f, -0.01f}, b.accent, {16, 0, 0});
  b.Box("MagazineBase", {0.05f, 0.012f, 0.07f}, {0, -0.085f, -0.028f}, kBlack, {16, 0, 0});
  b.TriggerGuard({0, 0.02f, 0.075f}, 0.06f);
  // The barrel starts just inside the slide's front end, so only a short stub shows. Its 3 cm is
  // fixed: the record's barrel length plays no part in the pistol.
  b.Barrel(0.011f, slide * 0.83f, 0.03f, 0.072f, kSteel, 0.14f);
  b.Eject({0.03f, 0.085f, slide * 0.45f});
}

void BuildSmg(GunBuilder& b) {
  // The receiver spans -0.28 to 0.72 of this length, which is why the barrel further down starts
  // at 0.72.
  const float L = b.length * 0.72f;
  b.Box("Receiver", {0.06f, 0.075f, L}, {0, 0.055f, L * 0.22f}, b.body);
  b.Box("TopCover", {0.05f, 0.012f, L * 0.85f}, {0, 0.098f, L * 0.2f}, Shade(b.body, 1.3f));
  b.Box("CockingKnob", {0.02f, 0.02f, 0.025f}, {0, 0.112f, L * 0.42f}, b.accent);
  b.Box("RearSight", {0.03f, 0.022f, 0.012f}, {0, 0.113f, -L * 0.22f}, kBlack);
  b.Box("FrontSight", {0.026f, 0.03f, 0.012f}, {0, 0.112f, L * 0.68f}, kBlack);
  b.Box("FrontLip", {0.058f, 0.03f, 0.05f}, {0, 0.005f, L * 0.62f}, Shade(b.body, 0.7f));
  // The magazine goes in through the grip.
  b.Box("Grip", {0.048f, 0.11f, 0.06f}, {0, -0.04f, 0.02f}, b.accent, {6, 0, 0});
  // Its top 2 cm lie inside the grip, and it shares the grip's 6 degree tilt, so the two read as
  // one piece.
  b.Box("Magazine", {0.036f, 0.13f, 0.045f}, {0, -0.14f, 0.012f}, kBlack, {6, 0, 0});
  b.TriggerGuard({0, 0.018f, 0.1f}, 0.065f);
  // A folded wire stock along the receiver's sides.
  for (float x : {-0.034f, 0.034f}) b.Box("StockArm", {0.008f, 0.012f, L * 0.7f}, {x, 0.03f, L * 0.05f}, kSteel);
  // The stock is folded, so the plate sits at the front end of the arms: 0.05 + 0.35 = 0.4 of the
  // length.
  b.Box("StockPlate", {0.075f, 0.05f, 0.012f}, {0, 0.025f, L * 0.4f}, kSteel);
  b.Barrel(0.013f, L * 0.72f, b.barrel * 0.4f, 0.05f, kSteel, 0.2f);
  b.Eject({0.032f, 0.07f, L * 0.3f});
}

void BuildShotgun(GunBuilder& b) {
  const float L = b.length * 0.55f;
  // The two record colours trade places here compared with the other long guns: the metal takes
  // the accent, while stock and pump take the body colour.
  b.Box("Receiver", {0.055f, 0.075f, L}, {0, 0.05f, L * 0.35f}, Shade(b.accent, 1.1f));
  b.Box("Stock", {0.05f, 0.075f, L * 0.85f}, {0, 0.02f, -L * 0.42f}, b.body, {-6, 0, 0});
  b.Box("StockHeel", {0.052f, 0.13f, 0.07f}, {0, 0.0f, -L * 0.88f}, b.body, {-6, 0, 0});
  b.Box("ButtPad", {0.054f, 0.135f, 0.02f}, {0, -0.0f, -L * 0.94f - 0.02f}, kBlack, {-6, 0, 0});
  b.Box("Wrist", {0.045f, 0.07f, 0.12f}, {0, -0.015f, -0.03f}, b.body, {22, 0, 0});
  b.TriggerGuard({0, 0.015f, 0.1f}, 0.07f);
  // `tubeZ` is the receiver's front face, and `run` is how far the barrel reaches beyond it.
  const float tubeZ = L * 0.85f, run = b.barrel + L * 0.15f;
  // Magazine tube under the barrel, and the pump that slides on it.
  b.Tube("MagazineTube", 0.016f, run * 0.9f, {0, 0.028f, tubeZ + run * 0.45f}, kSteel);
  // Shares its centre with the magazine tube, so it sits halfway along it.
  b.Box("Pump", {0.058f, 0.05f, run * 0.35f}, {0, 0.026f, tubeZ + run * 0.45f}, b.body);
  for (int i = 0; i < 4; ++i)
    b.Box("PumpRib", {0.06f, 0.006f, run * 0.3f}, {0, 0.012f + 0.01f * static_cast<float>(i), tubeZ + run * 0.45f}, Shade(b.body, 0.65f));
  b.Box("BarrelBand", {0.046f, 0.07f, 0.02f}, {0, 0.05f, tubeZ + run * 0.88f}, kSteel);
  // Starts 5 cm inside the receiver and is 5 cm longer to make up for it, so the muzzle still
  // lands on `tubeZ + run`. With tubeZ 0.425 and run 0.475 it goes from 0.375 to 0.9.
  b.Barrel(0.019f, tubeZ - 0.05f, run + 0.05f, 0.07f, Shade(b.accent, 0.9f), 0.32f);
  // Centred at 0.094, the bead's underside touches the barrel's top at 0.07 + 0.019 = 0.089.
  b.Box("Bead", {0.01f, 0.01f, 0.01f}, {0, 0.094f, tubeZ + run - 0.01f}, Color::Hex(0xd8d8d8));
  b.Eject({0.03f, 0.065f, L * 0.5f});
}

// The shared layout of the three rifles; the caller adds what tells them apart.
struct RifleLayout {
  // Callers find the receiver's front at 0.8 L and the handguard's front at 0.8 L + handguard.
  float L, handguard;
};

RifleLayout RifleCore(GunBuilder& b, Color receiver, Color furniture) {
  const float L = b.length * 0.45f;
  // Spans -0.2 to 0.8 of L. Stock relies on the rear figure and the rifles' barrels on the front
  // one.
  b.Box("Receiver", {0.055f, 0.07f, L}, {0, 0.05f, L * 0.3f}, receiver);
  b.Box("LowerReceiver", {0.05f, 0.04f, L * 0.7f}, {0, 0.0f, L * 0.25f}, Shade(receiver, 0.8f));
  b.Grip({0, -0.01f, 0.0f}, 0.11f, furniture);
  b.TriggerGuard({0, -0.005f, 0.095f}, 0.065f);
  // The handguard hides 0.62 of the barrel; the rifles choose for themselves how much of it shows
  // in front.
  const float handguard = b.barrel * 0.62f;
  b.Box("Handguard", {0.058f, 0.062f, handguard}, {0, 0.048f, L * 0.8f + handguard * 0.5f}, furniture);
  b.Eject({0.03f, 0.06f, L * 0.35f});
  return {L, handguard};
}

void Stock(GunBuilder& b, float L, float len, Color c) {
  // Expects a receiver whose rear face is at -0.2 L. The extra 0.02 pushes the stock's front end 2
  // cm into it, so the joint stays closed.
  b.Box("Stock", {0.045f, 0.06f, len}, {0, 0.04f, -len * 0.5f - L * 0.2f + 0.02f}, c);
  b.Box("StockButt", {0.05f, 0.12f, 0.08f}, {0, 0.01f, -len - L * 0.2f + 0.04f}, c);
  b.Box("ButtPad", {0.052f, 0.125f, 0.015f}, {0, 0.01f, -len - L * 0.2f - 0.002f}, kBlack);
}

void BuildAssaultRifle(GunBuilder& b) {
  const RifleLayout r = RifleCore(b, b.body, Shade(b.body, 0.75f));
  Stock(b, r.L, b.length * 0.42f, Shade(b.body, 0.75f));
  // Four segments of 5 cm; the top starts 1 cm above the lower receiver's underside, so the first
  // one is seated in it.
  b.Magazine({0, -0.01f, r.L * 0.55f}, {0.036f, 0.2f, 0.06f}, 4, 28, b.accent);
  b.Tube("GasTube", 0.008f, r.handguard * 0.9f, {0, 0.092f, r.L * 0.8f + r.handguard * 0.5f}, kSteel);
  b.Box("FrontSight", {0.012f, 0.06f, 0.015f}, {0, 0.1f, r.L * 0.8f + r.handguard + 0.01f}, kBlack);
  b.Box("RearSight", {0.03f, 0.025f, 0.03f}, {0, 0.098f, r.L * 0.05f}, kBlack);
  b.Box("DustCover", {0.057f, 0.02f, r.L * 0.5f}, {0, 0.075f, r.L * 0.35f}, Shade(b.body, 1.2f));
  // The barrel begins 2 cm inside the handguard and the same 2 cm is added to its run. With L 0.4
  // and barrel 0.5 the handguard is 0.31, start 0.61 and run 0.21, so the bare barrel ends at
  // 0.82, which is 0.8 L plus the barrel length.
  const float start = r.L * 0.8f + r.handguard - 0.02f, run = b.barrel * 0.38f + 0.02f;
  b.Tube("MuzzleBrake", 0.017f, 0.05f, {0, 0.05f, GunBuilder::TipZ(start, run, 0.05f)}, kBlack);
  b.Barrel(0.011f, start, run, 0.05f, kSteel, 0.26f, 0.05f);
}

void BuildCarbine(GunBuilder& b) {
  const RifleLayout r = RifleCore(b, Shade(b.body, 0.9f), b.body);
  // A sliding stock on a buffer tube.
  b.Tube("BufferTube", 0.016f, b.length * 0.3f, {0, 0.045f, -b.length * 0.15f}, kBlack);
  // Centred on the rear end of the buffer tube, which reaches from the origin back to -0.3 of the
  // gun's length.
  b.Box("Stock", {0.05f, 0.075f, 0.1f}, {0, 0.03f, -b.length * 0.3f}, b.body);
  b.Box("ButtPad", {0.052f, 0.11f, 0.015f}, {0, 0.02f, -b.length * 0.3f - 0.055f}, kBlack);
  b.Box("Magazine", {0.032f, 0.15f, 0.055f}, {0, -0.07f, r.L * 0.55f}, b.accent, {-6, 0, 0});
  // Flat top with a rail and a small red-dot sight.
  b.Box("Rail", {0.03f, 0.012f, r.L + r.handguard}, {0, 0.09f, (r.L + r.handguard) * 0.5f - r.L * 0.2f}, kBlack);
  b.Box("SightBody", {0.04f, 0.045f, 0.07f}, {0, 0.12f, r.L * 0.3f}, kBlack);
  b.Box("SightLens", {0.028f, 0.028f, 0.004f}, {0, 0.125f, r.L * 0.3f + 0.036f}, Color::Hex(0xd04040));
  b.Box("Foregrip", {0.03f, 0.08f, 0.035f}, {0, -0.02f, r.L * 0.8f + r.handguard * 0.55f}, b.accent);
  // Same 2 cm overlap as on the assault rifle, but only 0.32 of the barrel shows, which keeps the
  // muzzle shorter.
  const float start = r.L * 0.8f + r.handguard - 0.02f, run = b.barrel * 0.32f + 0.02f;
  b.Tube("FlashHider", 0.015f, 0.045f, {0, 0.05f, GunBuilder::TipZ(start, run, 0.045f)}, kBlack);
  b.Barrel(0.011f, start, run, 0.05f, kSteel, 0.24f, 0.045f);
}

void BuildBattleRifle(GunBuilder& b) {
  const RifleLayout r = RifleCore(b, b.body, Shade(b.body, 0.7f));
  Stock(b, r.L, b.length * 0.46f, Shade(b.body, 0.7f));
  // Its underside at 0.07 is exactly the top of the stock, so the pad rests on it.
  b.Box("CheekRest", {0.047f, 0.02f, b.length * 0.2f}, {0, 0.08f, -b.length * 0.3f}, b.accent);
  b.Box("Magazine", {0.04f, 0.17f, 0.075f}, {0, -0.08f, r.L * 0.55f}, kBlack, {-4, 0, 0});
  // Vent slots down the handguard, in the accent colour.
  for (int i = 0; i < 4; ++i)
    b.Box("Vent", {0.06f, 0.012f, 0.04f}, {0, 0.055f, r.L * 0.8f + r.handguard * (0.2f + 0.2f * static_cast<float>(i))}, b.accent);
  b.Box("CarryHandle", {0.02f, 0.02f, r.L * 0.8f}, {0, 0.125f, r.L * 0.3f}, kBlack);
  for (float z : {-0.3f, 0.85f}) b.Box("HandlePost", {0.02f, 0.04f, 0.02f}, {0, 0.1f, r.L * z}, kBlack);
  // Here `start` is the true front of the handguard, since the front sight stands on it; the 2 cm
  // overlap is taken off in the calls below and must match in both.
  const float start = r.L * 0.8f + r.handguard;
  b.Box("FrontSight", {0.012f, 0.065f, 0.015f}, {0, 0.1f, start}, kBlack);
  const float run = b.barrel * 0.38f + 0.02f;
  b.Box("MuzzleBrake", {0.045f, 0.03f, 0.06f}, {0, 0.05f, GunBuilder::TipZ(start - 0.02f, run, 0.06f)}, b.accent);
  b.Barrel(0.012f, start - 0.02f, run, 0.05f, kSteel, 0.3f, 0.06f);
}

void BuildLightMg(GunBuilder& b) {
  // RifleCore is not used, but the receiver keeps its -0.2 to 0.8 span so that Stock fits without
  // change.
  const float L = b.length * 0.45f;
  b.Box("Receiver", {0.065f, 0.085f, L}, {0, 0.05f, L * 0.3f}, b.body);
  b.Box("FeedCover", {0.07f, 0.025f, L * 0.6f}, {0, 0.105f, L * 0.35f}, Shade(b.body, 1.25f));
  b.Grip({0, 0.0f, 0.0f}, 0.11f, kBlack);
  b.TriggerGuard({0, 0.005f, 0.095f}, 0.065f);
  Stock(b, L, b.length * 0.4f, Shade(b.body, 0.8f));
  // The box magazine hangs on the left, under the feed.
  b.Box("AmmoBox", {0.1f, 0.13f, 0.13f}, {-0.04f, -0.06f, L * 0.45f}, b.accent);
  // The lid spans -0.0045 to 0.0105 in height and so bridges the small gap between the box's top
  // at 0.005 and the receiver's underside at 0.0075.
  b.Box("AmmoBoxLid", {0.104f, 0.015f, 0.134f}, {-0.04f, 0.003f, L * 0.45f}, Shade(b.accent, 0.7f));
  b.Box("AmmoBoxHandle", {0.012f, 0.02f, 0.07f}, {-0.094f, -0.04f, L * 0.45f}, kBlack);
  b.Box("CarryHandle", {0.018f, 0.06f, 0.1f}, {0.0f, 0.13f, L * 0.85f}, kBlack, {30, 0, 0});
  // A perforated heat shield around the barrel.
  const float shroud = b.barrel * 0.6f;
  b.Tube("Shroud", 0.026f, shroud, {0, 0.055f, L * 0.8f + shroud * 0.5f}, Shade(b.body, 0.85f), 8);
  // The holes are dark boxes, not openings: 0.054 wide across a tube 0.052 thick, they show 1 mm
  // on each side. They sit at 0.12, 0.30, 0.48, 0.66 and 0.84 of the shroud.
  for (int i = 0; i < 5; ++i)
    b.Box("ShroudHole", {0.054f, 0.014f, 0.02f}, {0, 0.055f, L * 0.8f + shroud * (0.12f + 0.18f * static_cast<float>(i))}, kBlack);
  const float start = L * 0.8f + shroud;
  b.Bipod({0, 0.02f, start - 0.03f}, 0.22f);
  b.Box("FrontSight", {0.012f, 0.06f, 0.015f}, {0, 0.09f, start + 0.02f}, kBlack);
  b.Barrel(0.012f, start - 0.02f, b.barrel * 0.4f + 0.02f, 0.055f, kSteel, 0.3f);
  b.Eject({0.035f, 0.06f, L * 0.4f});
}

void BuildMarksman(GunBuilder& b) {
  const float L = b.length * 0.4f;
  b.Box("Receiver", {0.05f, 0.06f, L}, {0, 0.05f, L * 0.3f}, kSteel);
  // A one-piece stock in the body colour: fore-end, wrist and a thumbhole butt.
  const float fore = b.barrel * 0.45f;
  // Runs from the receiver's rear at -0.2 L to `fore` beyond its front at 0.8 L.
  b.Box("Forend", {0.058f, 0.06f, fore + L}, {0, 0.02f, L * 0.3f + (fore) * 0.5f}, b.body);
  b.Box("Wrist", {0.045f, 0.1f, 0.07f}, {0, -0.025f, -0.01f}, b.body, {20, 0, 0});
  b.Box("Stock", {0.048f, 0.08f, b.length * 0.45f}, {0, 0.025f, -b.length * 0.25f}, b.body);
  b.Box("StockButt", {0.05f, 0.14f, 0.09f}, {0, 0.0f, -b.length * 0.45f}, b.body);
  b.Box("CheekRest", {0.046f, 0.025f, b.length * 0.22f}, {0, 0.08f, -b.length * 0.28f}, b.accent);
  b.Box("ButtPad", {0.052f, 0.145f, 0.016f}, {0, 0.0f, -b.length * 0.45f - 0.052f}, kBlack);
  b.TriggerGuard({0, 0.0f, 0.085f}, 0.06f);
  b.Box("Magazine", {0.035f, 0.05f, 0.08f}, {0, -0.02f, L * 0.45f}, kBlack);
  // The bolt handle sticks out to the right with a round knob.
  b.Pin("BoltHandle", 0.006f, 0.06f, {0.045f, 0.06f, L * 0.05f}, b.accent);
  // The handle ends at x 0.075 and the 0.013 knob is centred at 0.078, so the knob swallows the
  // handle's end.
  Part(b.root, "BoltKnob", Mesh::Sphere(0.013f, 8, 6), b.accent, {0.078f, 0.06f, L * 0.05f});
  b.Scope({0, 0.125f, L * 0.35f}, 0.3f, 0.02f);
  // Adds up to 0.8 L + fore, the tip of the fore-end; the bipod hangs just behind it and the
  // barrel emerges there.
  const float start = L * 0.3f + fore + L * 0.5f;
  b.Bipod({0, -0.005f, start - 0.06f}, 0.2f);
  const float run = b.barrel * 0.6f + 0.04f;
  b.Tube("MuzzleBrake", 0.016f, 0.06f, {0, 0.05f, GunBuilder::TipZ(start - 0.04f, run, 0.06f)}, kBlack);
  b.Barrel(0.01f, start - 0.04f, run, 0.05f, kSteel, 0.34f, 0.06f);
  b.Eject({0.03f, 0.06f, L * 0.3f});
}

void BuildMinigun(GunBuilder& b) {
  const float L = b.length * 0.5f;
  b.Box("Housing", {0.12f, 0.12f, L}, {0, 0.06f, L * 0.3f}, b.body);
  b.Tube("Motor", 0.05f, L * 0.5f, {0.0f, 0.06f, -L * 0.35f}, Shade(b.body, 0.7f), 12);
  b.Box("MotorCap", {0.07f, 0.07f, 0.03f}, {0, 0.06f, -L * 0.62f}, b.accent);
  b.Box("Grip", {0.045f, 0.11f, 0.06f}, {0, -0.05f, 0.0f}, kBlack, {16, 0, 0});
  b.Box("CarryHandle", {0.025f, 0.025f, L * 0.7f}, {0, 0.185f, L * 0.3f}, kBlack);
  for (float z : {0.0f, 0.6f}) b.Box("HandlePost", {0.025f, 0.06f, 0.025f}, {0, 0.145f, L * z}, kBlack);
  b.Box("FrontGrip", {0.04f, 0.1f, 0.05f}, {0, -0.04f, L * 0.62f}, kBlack);
  // The belt feed from the backpack, on the left.
  b.Box("FeedChute", {0.05f, 0.035f, L * 0.7f}, {-0.085f, 0.02f, L * 0.15f}, b.accent, {0, -10, 0});
  b.Box("AmmoBox", {0.1f, 0.12f, 0.12f}, {-0.1f, -0.07f, -L * 0.1f}, Shade(b.body, 0.6f));
  // The barrels turn about the gun's axis while it fires.
  GameObject& spin = b.Marker(kSpinnerName, {0, 0.06f, L * 0.8f});
  const float run = b.barrel;
  // Six barrels 60 degrees apart on a 0.036 circle are also 0.036 from their neighbours, so 0.022
  // thick barrels leave 0.014 between them. Positions are local to the spinner, so turning it
  // about Z carries them round.
  for (int i = 0; i < 6; ++i) {
    const float a = static_cast<float>(i) * 60.0f * Mathf::Deg2Rad;
    Part(spin, "SpinBarrel", Mesh::Cylinder(0.011f, run, 8), kSteel, {std::cos(a) * 0.036f, std::sin(a) * 0.036f, run * 0.5f}, {90, 0, 0});
  }
  Part(spin, "Hub", Mesh::Cylinder(0.052f, 0.05f, 12), Shade(b.body, 0.8f), {0, 0, 0.03f}, {90, 0, 0});
  // The 0.05 radius reaches past the barrels' outer edge at 0.036 + 0.011 = 0.047, so the clamps
  // enclose them.
  for (float z : {0.45f, 0.95f}) Part(spin, "Clamp", Mesh::Cylinder(0.05f, 0.02f, 12), kBlack, {0, 0, run * z}, {90, 0, 0});
  // Placed on the cluster's axis but hung from the root, so the flash does not turn with the
  // barrels.
  b.Muzzle({0, 0.06f, L * 0.8f + run}, 0.3f);
  b.Eject({0.06f, 0.0f, L * 0.3f});
}

void BuildCannon(GunBuilder& b) {
  // The tube starts behind the grip and ends at `back + run`. With length 1.0 and barrel 0.3, run
  // is 0.9 and the tube goes from -0.45 to 0.45.
  const float run = b.barrel + b.length * 0.6f;
  const float back = -b.length * 0.45f;
  // A shoulder-fired tube: the barrel is the body.
  b.Tube("Tube", 0.055f, run, {0, 0.11f, back + run * 0.5f}, b.body, 14);
  b.Tube("RearFlare", 0.07f, 0.08f, {0, 0.11f, back - 0.02f}, b.accent, 14);
  b.Tube("MuzzleRing", 0.068f, 0.07f, {0, 0.11f, back + run - 0.02f}, b.accent, 14);
  for (float z : {0.25f, 0.6f}) b.Tube("Band", 0.059f, 0.025f, {0, 0.11f, back + run * z}, Shade(b.body, 0.75f), 14);
  b.Box("ShoulderPad", {0.05f, 0.05f, 0.16f}, {0, 0.04f, -0.05f}, kBlack);
  b.Box("Grip", {0.045f, 0.11f, 0.06f}, {0, 0.0f, 0.02f}, b.accent, {16, 0, 0});
  b.TriggerGuard({0, 0.055f, 0.1f}, 0.06f);
  b.Box("FrontGrip", {0.04f, 0.1f, 0.05f}, {0, 0.02f, back + run * 0.6f}, b.accent);
  // Sight box on the left side, where the eye is.
  b.Box("SightArm", {0.05f, 0.015f, 0.02f}, {-0.07f, 0.14f, 0.1f}, kBlack);
  b.Box("Sight", {0.035f, 0.05f, 0.09f}, {-0.1f, 0.15f, 0.1f}, kBlack);
  b.Box("SightLens", {0.026f, 0.03f, 0.004f}, {-0.1f, 0.155f, 0.146f}, kGlass);
  // The ring reaches 0.015 past the tube's end, so 0.02 puts the flash just in front of it.
  b.Muzzle({0, 0.11f, back + run + 0.02f}, 0.5f);
  b.Eject({0.06f, 0.11f, back + 0.05f});
}

}  // namespace

GameObject& BuildMuzzleFlash(GameObject& parent, float size) {
  GameObject& flash = parent.world().CreateGameObject(kFlashName, &parent.transform());
  auto petal = [](GameObject& under, const char* name, Vector3 sz, Vector3 at, Vector3 euler, uint32_t rgb) {
    GameObject& p = Part(under, name, Mesh::Box(sz), rgb, at, euler);
    // Unlit keeps the flash bright in shadow and at night. This relies on Part having given the
    // object a MeshRenderer with a material.
    p.GetComponent<MeshRenderer>()->material->unlit = true;
  };
  auto petalIn = [&](GameObject& arm, Vector3 sz, Vector3 at, Vector3 euler) { petal(arm, "PetalBlade", sz, at, euler, 0xffb640); };
  // Widths scale with the flash: at size 0.5, `w` is 0.08 and the core is 0.176 wide and 0.15
  // long.
  const float w = size * 0.16f;
  // Core and spike are centred at half their own length, so both begin at the muzzle and extend
  // only forward.
  petal(flash, "Core", {w * 2.2f, w * 2.2f, size * 0.3f}, {0, 0, size * 0.15f}, {0, 0, 45}, 0xfff6c8);
  petal(flash, "Spike", {w, w, size}, {0, 0, size * 0.5f}, {0, 0, 45}, 0xffe27a);
  // Four petals splayed forward and out around the bore.
  const float blade = size * 0.45f;
  // The direction of a blade's long axis after the 55 degree tilt below: cos 55 is about 0.57 and
  // sin 55 about 0.82. Change the two together, or the blades no longer start at the bore.
  const Vector3 along{0, 0.57f, 0.82f};
  for (int i = 0; i < 4; ++i) {
    GameObject& arm = flash.world().CreateGameObject("Petal", &flash.transform());
    // The arm does the roll, to 45, 135, 225 and 315 degrees, and the blade inside it only the
    // tilt, so one tilt and one offset serve all four petals.
    arm.transform().setLocalEulerAngles({0, 0, 45.0f + 90.0f * static_cast<float>(i)});
    // Nudged forward so the petals' back edges stay in front of the muzzle.
    petalIn(arm, {w * 0.8f, blade, w * 0.6f}, along * (blade * 0.5f) + Vector3{0, 0, w * 0.3f}, {55, 0, 0});
  }
  // Left inactive; whatever fires the gun has to switch it on.
  flash.SetActive(false);
  return flash;
}

GameObject& BuildGun(const ShopItem& gun, Transform* parent) {
  GameObject& root = CreateGameObject(gun.name, parent);
  // The builder is only a helper on the stack; the parts hang from the root and stay when it goes.
  GunBuilder b(root, gun);
  // There is no default case: a value outside these ten returns a bare root, without parts or
  // markers.
  switch (gun.look.gunModel) {
    case GunModel::Pistol: BuildPistol(b); break;
    case GunModel::Smg: BuildSmg(b); break;
    case GunModel::Shotgun: BuildShotgun(b); break;
    case GunModel::AssaultRifle: BuildAssaultRifle(b); break;
    case GunModel::Carbine: BuildCarbine(b); break;
    case GunModel::BattleRifle: BuildBattleRifle(b); break;
    case GunModel::LightMg: BuildLightMg(b); break;
    case GunModel::Marksman: BuildMarksman(b); break;
    case GunModel::Minigun: BuildMinigun(b); break;
    case GunModel::Cannon: BuildCannon(b); break;
  }
  return root;
}

}  // namespace kestrel::models
