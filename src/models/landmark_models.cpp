// The landmarks a level is remembered by, each filling one block. Declared in building_models.h.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "models/building_models.h"
#include "models/model_parts.h"

namespace kestrel::models {

namespace {

constexpr Vector3 kUp{0, 1, 0};
// Boxes take full sizes, so a slab across the whole block is 2 * kHalf = 28.5 wide.
constexpr float kHalf = 14.25f;  // half the usable block, metres
const Color kStone = Color::Hex(0xc9c3b6);
const Color kPaving = Color::Hex(0xb3aca0);
const Color kGrass = Color::Hex(0x5e8f45);
const Color kLeaves = Color::Hex(0x3f7d3a);
const Color kBark = Color::Hex(0x6b4a2f);
const Color kSteel = Color::Hex(0x7d868c);
const Color kRed = Color::Hex(0xc0392b);
const Color kWhite = Color::Hex(0xeeeeee);
const Color kWater = Color::Hex(0x3d7ea6);


// Trunk and crown overlap: at height 6 the trunk ends at 2.4 while the cone starts at 1.8 and tops
// out at 6. The leaf shade is drawn from `d`, so adding or removing a tree changes what later
// draws give.
void Tree(MeshKit& k, Vector3 at, float h, Dice& d) {
  k.BoxOn(at, {0.35f, h * 0.4f, 0.35f}, kBark);
  const Color leaves = Shade(kLeaves, d.Range(0.85f, 1.15f));
  k.Cone(at + kUp * (h * 0.3f), h * 0.3f, h * 0.7f, 6, leaves);
}

// A square of paving with a kerb, the floor of a plaza.
void Plaza(MeshKit& k, Color floor) {
  // The slab's top is at 0.12, the height from which the plaza landmarks build upwards.
  k.BoxOn({}, {2 * kHalf, 0.12f, 2 * kHalf}, floor);
}

Model ClockTower(const Palette& c, Dice& d) {
  MeshKit k;
  Plaza(k, kPaving);
  // `s` is the shaft's side and `h` its height; the shaft starts at 1.3, so its top is at 27.3.
  const float s = 6.5f, h = 26.0f;
  k.BoxOn({0, 0.12f, 0}, {s + 1.2f, 1.2f, s + 1.2f}, Shade(kStone, 0.85f));
  k.BoxOn({0, 1.3f, 0}, {s, h, s}, c.wall);
  for (float y : {8.0f, 16.0f}) k.BoxOn({0, y, 0}, {s + 0.4f, 0.4f, s + 0.4f}, c.trim);
  for (Side side : kSides) {
    // The clock's centre, 5 cm off the wall. The hands are moved another 3 cm out so that they
    // don't share a plane with the dial.
    const Vector3 face = SideNormal(side) * (s * 0.5f + 0.05f) + kUp * (h - 3.2f);
    k.Panel(face, 3.6f, 3.6f, side, kWhite, Color::Hex(0x40403a));
    k.Panel(face + SideNormal(side) * 0.03f + kUp * 0.6f, 0.22f, 1.3f, side, Color::Hex(0x222222));
    k.Panel(face + SideNormal(side) * 0.03f + SideAcross(side) * 0.45f, 0.95f, 0.2f, side, Color::Hex(0x222222));
    // Belfry openings below the clock.
    k.Panel(SideNormal(side) * (s * 0.5f + 0.04f) + kUp * (h - 9.0f), 1.6f, 3.2f, side, Color::Hex(0x2b2b2b));
  }
  k.BoxOn({0, h + 1.3f, 0}, {s + 0.8f, 0.6f, s + 0.8f}, c.trim);
  // The radius, 0.72 * 6.5 = 4.68, is slightly more than half the shaft's diagonal, 4.60.
  k.Cone({0, h + 1.9f, 0}, s * 0.72f, 8.0f, 4, c.roof);
  for (float x : {-10.0f, 10.0f})
    for (float z : {-10.0f, 10.0f}) Tree(k, {x, 0.12f, z}, 6.0f, d);
  // One solid with the plinth's footprint covers the tower up to 28, just above the cornice; roof
  // and trees add none.
  return {k.Take(), {{{0, 0, 0}, {s + 1.2f, h + 2, s + 1.2f}}}};
}

Model Fountain(const Palette& c, Dice& d) {
  MeshKit k;
  Plaza(k, kPaving);
  k.CylinderOn({0, 0.12f, 0}, 6.0f, 0.7f, 16, kStone);
  // The water is 2 cm taller than the basin so that its surface shows, and 0.6 narrower so that a
  // stone rim stays visible.
  k.CylinderOn({0, 0.12f, 0}, 5.4f, 0.72f, 16, kWater);
  k.CylinderOn({0, 0.8f, 0}, 0.9f, 2.6f, 8, kStone);
  // The pieces are stacked by hand: column to 3.4, bowl to 3.75, body to 5.15, then the head.
  // Changing one height means moving what stands above it.
  k.CylinderOn({0, 3.4f, 0}, 2.0f, 0.35f, 12, kStone);
  // The statue on its plinth: a rider with a raised arm.
  const Color bronze = Color::Hex(0x6f5b3e);
  k.BoxOn({0, 3.75f, 0}, {0.9f, 1.4f, 0.6f}, bronze);
  k.CylinderOn({0, 5.15f, 0}, 0.3f, 0.5f, 6, bronze);
  k.BoxOn({0.55f, 4.6f, 0}, {0.25f, 1.5f, 0.25f}, bronze);
  for (int i = 0; i < 4; ++i) {
    // The quarter-turn offset puts the trees on the diagonals, at about 7.4 in both x and z for a
    // radius of 10.5.
    const float a = Mathf::PI * 0.5f * static_cast<float>(i) + Mathf::PI * 0.25f;
    const Vector3 at{std::cos(a) * 10.5f, 0.12f, std::sin(a) * 10.5f};
    Tree(k, at, 6.5f, d);
    // Steps back 2.5 along the same diagonal, so the bench lies 8 m from the centre.
    k.BoxOn(at + Vector3{std::cos(a) * -2.5f, 0, std::sin(a) * -2.5f}, {1.8f, 0.5f, 0.6f}, c.door);  // a bench
  }
  // A square solid stands in for the round basin, 12 being twice its radius.
  return {k.Take(), {{{0, 0, 0}, {12.0f, 0.8f, 12.0f}}}};
}

Model Park(const Palette&, Dice& d) {
  MeshKit k;
  k.BoxOn({}, {2 * kHalf, 0.08f, 2 * kHalf}, kGrass);
  // The paths are 2 cm higher than the grass; at the same height the two surfaces would flicker.
  k.BoxOn({}, {2 * kHalf, 0.1f, 2.2f}, kPaving);  // the paths across
  k.BoxOn({}, {2.2f, 0.1f, 2 * kHalf}, kPaving);
  std::vector<Solid> solids;
  // A low hedge round the park, open where the paths meet the pavement.
  for (Side s : kSides) {
    for (float sign : {-1.0f, 1.0f}) {
      // Each half hedge is 12.5 long and centred 7.9 from the middle of its side, so it runs from
      // 1.65 to 14.15. The pair leaves a 3.3 opening for the 2.2 wide path.
      const Vector3 at = SideNormal(s) * (kHalf - 0.4f) + SideAcross(s) * (sign * 7.9f);
      const bool alongX = s == Side::PosZ || s == Side::NegZ;
      // Sizes are along the world axes and are not turned with the side, so length and thickness
      // have to swap. The solid below reuses the same values and matches the hedge.
      const Vector3 size = alongX ? Vector3{12.5f, 0.9f, 0.7f} : Vector3{0.7f, 0.9f, 12.5f};
      k.BoxOn(at, size, kLeaves);
      solids.push_back({at, size});
    }
  }
  for (int i = 0; i < 9; ++i) {
    // The index deals the trees round the four quadrants: i 0 to 3 give (-,+), (+,+), (-,-) and
    // (+,-), and the ninth tree begins again at the first. The minimum of 3 keeps the trunks off
    // the paths, whose edges lie at 1.1.
    const float x = d.Range(3.0f, 11.5f) * (i % 2 ? 1.0f : -1.0f);
    const float z = d.Range(3.0f, 11.5f) * (i % 4 < 2 ? 1.0f : -1.0f);
    Tree(k, {x, 0.08f, z}, d.Range(5.0f, 8.0f), d);
  }
  k.BoxOn({0, 0.1f, 0}, {3.0f, 0.5f, 3.0f}, kStone);  // a bandstand plinth
  // Only the hedges are solid; trees and bandstand are left out.
  return {k.Take(), solids};
}

// A paved town square: a pattern in the paving, trees in round planters, benches facing a
// statue on its plinth in the middle. Low all over, so a rider sees across it.
Model Square(const Palette& c, Dice& d) {
  MeshKit k;
  Plaza(k, kPaving);
  const Color band = Shade(kPaving, 0.82f);
  k.BoxOn({0, 0.12f, 0}, {2 * kHalf - 3, 0.02f, 1.2f}, band);
  k.BoxOn({0, 0.12f, 0}, {1.2f, 0.02f, 2 * kHalf - 3}, band);
  // Being 1 cm thicker than the bands, the disc covers the place where they cross at equal height.
  k.CylinderOn({0, 0.12f, 0}, 4.5f, 0.03f, 16, band);
  std::vector<Solid> solids;
  k.BoxOn({0, 0.12f, 0}, {2.4f, 1.4f, 2.4f}, kStone);
  k.BoxOn({0, 1.52f, 0}, {2.8f, 0.25f, 2.8f}, Shade(kStone, 0.9f));
  const Color bronze = Color::Hex(0x6f5b3e);
  k.BoxOn({0, 1.77f, 0}, {0.8f, 1.3f, 0.5f}, bronze);
  k.CylinderOn({0, 3.07f, 0}, 0.28f, 0.45f, 6, bronze);
  k.BoxOn({-0.5f, 2.4f, 0}, {0.22f, 1.2f, 0.22f}, bronze);
  // Takes the width of the plinth's cap, its widest part, and ends just above the cap's top at
  // 1.77.
  solids.push_back({{0, 0, 0}, {2.8f, 1.8f, 2.8f}});
  for (float x : {-1.0f, 1.0f})
    for (float z : {-1.0f, 1.0f}) {
      const Vector3 at{x * 9.0f, 0.12f, z * 9.0f};
      k.CylinderOn(at, 1.6f, 0.6f, 10, Shade(c.trim, 0.9f));
      // A thin disc of grass, 0.2 narrower than the planter, so the planter's edge shows as a rim.
      // The tree starts at the planter's top, below the disc's surface, which leaves no gap under
      // it.
      k.CylinderOn(at + Vector3{0, 0.6f, 0}, 1.4f, 0.02f, 10, kGrass);
      Tree(k, at + Vector3{0, 0.6f, 0}, d.Range(5.5f, 7.0f), d);
      // Starts at ground level and not at the planter's 0.12; the width is twice the planter's
      // radius.
      solids.push_back({{at.x, 0, at.z}, {3.2f, 0.7f, 3.2f}});
      k.BoxOn({x * 4.2f, 0.12f, z * 6.5f}, {1.8f, 0.45f, 0.6f}, c.door);  // a bench
    }
  return {k.Take(), solids};
}

Model WaterTower(const Palette& c, Dice& d) {
  MeshKit k;
  k.BoxOn({}, {16, 0.1f, 16}, Shade(kPaving, 0.85f));
  const float legH = 20.0f;
  std::vector<Solid> solids;
  for (float x : {-3.5f, 3.5f})
    for (float z : {-3.5f, 3.5f}) {
      k.BoxOn({x, 0, z}, {0.6f, legH, 0.6f}, kSteel);
      // The legs are the only solids, which leaves the ground between them open to ride through.
      solids.push_back({{x, 0, z}, {0.6f, legH, 0.6f}});
    }
  for (float y : {6.0f, 13.0f}) {
    // The braces are 7.6 long: the 7 m between leg centres plus one leg width, so their ends are
    // flush with the outer faces.
    k.BoxOn({0, y, -3.5f}, {7.6f, 0.3f, 0.3f}, kSteel);
    k.BoxOn({0, y, 3.5f}, {7.6f, 0.3f, 0.3f}, kSteel);
    k.BoxOn({-3.5f, y, 0}, {0.3f, 0.3f, 7.6f}, kSteel);
    k.BoxOn({3.5f, y, 0}, {0.3f, 0.3f, 7.6f}, kSteel);
  }
  k.CylinderOn({0, legH, 0}, 5.2f, 7.0f, 14, c.accent);
  // Five centimetres wider in radius than the tank, so the band lies over its side and does not
  // coincide with it.
  k.CylinderOn({0, legH + 2.8f, 0}, 5.25f, 1.2f, 14, kWhite);  // a painted band
  k.Cone({0, legH + 7.0f, 0}, 5.6f, 2.8f, 14, c.roof);
  for (int i = 0; i < 3; ++i) {
    // The middle tree goes to the right, the others to the left. At 8 to 12 m from the centre they
    // stand outside the paved square, whose edge is at 8. Braces evaluate left to right, so x is
    // drawn before z.
    const Vector3 at{d.Range(-12.0f, -8.0f) * (i == 1 ? -1.0f : 1.0f), 0, d.Range(-12.0f, 12.0f)};
    Tree(k, at, 6.0f, d);
  }
  return {k.Take(), solids};
}

Model RadioMast(const Palette& c, Dice&) {
  MeshKit k;
  k.BoxOn({}, {20, 0.1f, 20}, Shade(kPaving, 0.8f));
  k.BoxOn({-7, 0, -7}, {5, 3, 4}, c.wall);  // the transmitter hut
  k.BoxOn({-7, 3, -7}, {5.4f, 0.3f, 4.4f}, c.trim);
  // The mast in red and white sections, tapering as it climbs.
  const int sections = 10;
  float y = 0;
  for (int i = 0; i < sections; ++i) {
    // Narrows from 1.6 at the bottom to 0.61 in the tenth section. Each is 6.5 high, so `y` leaves
    // the loop at 65, where the aerial begins.
    const float w = 1.6f - 0.11f * static_cast<float>(i);
    k.BoxOn({0, y, 0}, {w, 6.5f, w}, i % 2 ? kWhite : kRed);
    y += 6.5f;
  }
  k.BoxOn({0, y, 0}, {0.15f, 6, 0.15f}, kSteel);
  k.BoxOn({0, y + 6, 0}, {0.5f, 0.5f, 0.5f}, kRed, Color::Hex(0xe03030));
  for (float at : {20.0f, 42.0f}) k.BoxOn({0, at, 0}, {3.2f, 0.5f, 3.2f}, kSteel);  // dish platforms
  // The dishes stand 0.2 in front of the lower platform's edge at 1.6, on two sides only.
  for (Side s : {Side::PosX, Side::NegZ}) k.Panel(SideNormal(s) * 1.8f + kUp * 21.6f, 1.6f, 1.6f, s, kWhite);
  // The mast's solid keeps the bottom width all the way up to `y`, so it has to be built after the
  // loop.
  return {k.Take(), {{{0, 0, 0}, {1.6f, y, 1.6f}}, {{-7, 0, -7}, {5, 3, 4}}}};
}

Model Church(const Palette& c, Dice& d) {
  MeshKit k;
  const Color stone = Color::Lerp(c.wall, kStone, 0.6f);
  const Vector3 nave{11, 10, 18};
  // The nave is set back and covers z -13 to 5, which makes room for the tower in front.
  const Vector3 naveBase{0, 0, -4};
  k.BoxOn(naveBase, nave, stone);
  k.Gable(naveBase + kUp * nave.y, {nave.x + 0.8f, 6.0f, nave.z + 0.4f}, false, c.roof, stone);
  // Four windows a side. The nave's own z of -4 and the added 4 cancel out, so they stand at block
  // z -10, -6, -2 and 2.
  for (Side s : {Side::PosX, Side::NegX})
    for (float z = -10.0f; z <= 2.0f; z += 4.0f)
      k.Panel(naveBase + SideNormal(s) * (nave.x * 0.5f + 0.04f) + Vector3{0, 5.0f, z + 4.0f}, 1.3f, 4.0f, s,
              Color::Hex(0x35507a));
  // The tower with its spire over the door.
  const float tw = 5.5f, th = 18.0f;
  // The tower's back is at 7.5 - 2.75 = 4.75, a quarter of a metre inside the nave, so no gap
  // shows between them.
  const Vector3 tower{0, 0, 7.5f};
  k.BoxOn(tower, {tw, th, tw}, stone);
  k.BoxOn(tower + kUp * th, {tw + 0.6f, 0.6f, tw + 0.6f}, c.trim);
  k.Cone(tower + kUp * (th + 0.6f), tw * 0.7f, 15.0f, 4, c.roof);
  // The spire starts at th + 0.6 and is 15 high, so the cross stands right on its tip.
  k.BoxOn(tower + kUp * (th + 15.6f), {0.15f, 2.2f, 0.15f}, Color::Hex(0xd4af37));
  k.BoxOn(tower + kUp * (th + 16.8f), {1.1f, 0.15f, 0.15f}, Color::Hex(0xd4af37));
  k.Panel(tower + Vector3{0, 1.6f, tw * 0.5f + 0.05f}, 2.0f, 3.2f, Side::PosZ, c.door);
  k.Panel(tower + Vector3{0, 7.0f, tw * 0.5f + 0.05f}, 2.2f, 2.2f, Side::PosZ, Color::Hex(0x7a4a8a));  // rose window
  for (Side s : kSides) k.Panel(tower + SideNormal(s) * (tw * 0.5f + 0.04f) + kUp * 14.5f, 1.2f, 2.6f, s, Color::Hex(0x2b2b2b));
  for (float x : {-11.0f, 11.0f}) Tree(k, {x, 0, 10}, 7.0f, d);
  return {k.Take(), {{naveBase, nave}, {tower, {tw, th, tw}}}};
}

Model Stadium(const Palette& c, Dice&) {
  MeshKit k;
  k.BoxOn({}, {2 * kHalf, 0.06f, 2 * kHalf}, Color::Hex(0x4d8a3c));
  // Stripes mown into the pitch.
  for (int i = -2; i <= 2; i += 2) k.BoxOn({static_cast<float>(i) * 3.2f, 0, 0}, {3.2f, 0.08f, 18}, Color::Hex(0x5a9c47));
  // The line's top is at 0.10, above the stripes at 0.08, which in turn lie above the grass at
  // 0.06.
  k.BoxOn({0, 0.06f, 0}, {0.15f, 0.04f, 18}, kWhite);
  std::vector<Solid> solids;
  // Four stands stepping up and back, open at the corners.
  for (Side s : kSides) {
    const bool alongX = s == Side::PosZ || s == Side::NegZ;
    for (int step = 0; step < 3; ++step) {
      // Steps move out by 1.3, their own depth, so they touch without overlapping: centres at
      // 10.5, 11.8 and 13.1, with heights 2.0, 4.2 and 6.4.
      const float out = 10.5f + static_cast<float>(step) * 1.3f;
      const float h = 2.0f + static_cast<float>(step) * 2.2f;
      const Vector3 at = SideNormal(s) * out;
      const Vector3 size = alongX ? Vector3{19, h, 1.3f} : Vector3{1.3f, h, 19};
      k.BoxOn(at, size, step % 2 ? c.accent : Shade(c.accent, 0.75f));
      solids.push_back({at, size});
    }
    // The roof hangs 2.2 m above the top step and carries no solid.
    k.BoxOn(SideNormal(s) * 13.5f + kUp * 8.6f, alongX ? Vector3{20, 0.4f, 3.0f} : Vector3{3.0f, 0.4f, 20}, c.roof);
  }
  // Floodlight towers at the corners.
  for (float x : {-13.2f, 13.2f})
    for (float z : {-13.2f, 13.2f}) {
      k.BoxOn({x, 0, z}, {0.5f, 16, 0.5f}, kSteel);
      k.BoxOn({x, 16, z}, {2.2f, 1.2f, 0.4f}, Color::Hex(0xf5f3e7), Color::Hex(0xb0ad9a));
      solids.push_back({{x, 0, z}, {0.5f, 16, 0.5f}});
    }
  return {k.Take(), solids};
}

Model SpireTower(const Palette& c, Dice&) {
  MeshKit k;
  const Color glass = Color::Lerp(c.glass, Color::Hex(0x6f8fae), 0.35f);
  k.BoxOn({}, {26, 6, 26}, c.trim);
  // The window strip is 5 cm off the podium and the door 10 cm, so the door shows in front of the
  // strip where they overlap.
  k.Panel({0, 2.4f, 13.05f}, 20, 3.4f, Side::PosZ, c.glass);
  k.Panel({0, 1.5f, 13.1f}, 3, 3, Side::PosZ, c.door);
  // `y` is the height reached so far and `w` the width of the tier to come; the loop changes both.
  float y = 6.0f, w = 20.0f;
  for (int tier = 0; tier < 4; ++tier) {
    // Tiers are 22, 19, 16 and 13 high and 20, 16, 12 and 8 wide. With a 0.6 cap on each, `y` ends
    // at 6 + 70 + 2.4 = 78.4.
    const float h = 22.0f - static_cast<float>(tier) * 3.0f;
    k.BoxOn({0, y, 0}, {w, h, w}, glass);
    // Mullions and spandrels: light bands every floor on the dark glass.
    for (float fy = y + 3.4f; fy < y + h - 0.5f; fy += 3.4f)
      for (Side s : kSides)
        k.Panel(SideNormal(s) * (w * 0.5f + 0.04f) + kUp * fy, w, 0.4f, s, c.wall);
    y += h;
    k.BoxOn({0, y, 0}, {w + 0.8f, 0.6f, w + 0.8f}, c.wall);
    y += 0.6f;
    w -= 4.0f;
  }
  k.Cone({0, y, 0}, 2.5f, 10, 4, kSteel);
  // The pole starts 1 m below the cone's tip so that it does not float, and ends at y + 21, where
  // the red light sits.
  k.BoxOn({0, y + 9, 0}, {0.3f, 12, 0.3f}, kSteel);
  k.BoxOn({0, y + 21, 0}, {0.5f, 0.5f, 0.5f}, kRed, Color::Hex(0xe03030));
  // A single solid with the podium's footprint up to the last cap, so it is wider than the tiers.
  return {k.Take(), {{{}, {26, y, 26}}}};
}

Model Crane(const Palette& c, Dice& d) {
  MeshKit k;
  const Color yellow = Color::Hex(0xe1a21b);
  k.BoxOn({}, {2 * kHalf, 0.08f, 2 * kHalf}, Color::Hex(0x8b8f93));  // the quay's concrete
  // A gantry crane: two portal frames joined at the top, the boom reaching out over the front.
  std::vector<Solid> solids;
  const float h = 24.0f;
  for (float x : {-5.0f, 5.0f}) {
    for (float z : {-6.0f, 6.0f}) {
      k.BoxOn({x, 0, z}, {0.9f, h, 0.9f}, yellow);
      // Each leg is solid by itself, which leaves the way through the portal open.
      solids.push_back({{x, 0, z}, {0.9f, h, 0.9f}});
    }
    k.BoxOn({x, 0.0f, 0}, {1.4f, 1.0f, 13.4f}, Shade(yellow, 0.7f));  // the bogies on their rails
    k.BoxOn({x, 9.0f, 0}, {0.6f, 0.6f, 12}, yellow);
  }
  k.BoxOn({0, h, 0}, {11.6f, 1.6f, 13.4f}, yellow);
  k.BoxOn({0, h + 1.6f, -2.0f}, {4.0f, 3.0f, 5.0f}, c.wall);  // the machinery house
  k.BoxOn({0, h + 0.2f, 2.0f}, {2.4f, 1.2f, 26.0f}, yellow);  // the boom
  // Hangs with its top at h, the underside of the top beam. The rope below starts 0.2 inside it
  // and ends at h - 8, exactly on top of the spreader.
  k.BoxOn({0, h - 2.2f, 10.0f}, {2.0f, 2.2f, 2.2f}, Shade(c.wall, 0.9f));  // the trolley and cab
  k.Panel({0, h - 1.2f, 11.15f}, 1.6f, 1.0f, Side::PosZ, c.glass);
  k.BoxOn({0, h - 8.0f, 10.0f}, {0.1f, 6.0f, 0.1f}, Color::Hex(0x333333));
  k.BoxOn({0, h - 9.0f, 10.0f}, {2.6f, 1.0f, 1.2f}, Shade(yellow, 0.8f));  // the spreader
  // Containers waiting under it.
  const uint32_t colours[] = {0x2e86de, 0xc0392b, 0x27ae60, 0xe67e22, 0x7f8c8d};
  for (int i = 0; i < 4; ++i) {
    // The index splits into layer and row: `i % 2` picks the height and `i / 2` the z. For i = 3
    // that gives y 2.6 and z -6.3.
    const Vector3 at{d.Range(-2.0f, 2.0f), static_cast<float>(i % 2) * 2.6f, -9.0f + static_cast<float>(i / 2) * 2.7f};
    // The 5 is the length of `colours` and has to change with it.
    k.BoxOn(at, {2.4f, 2.6f, 6.0f}, Color::Hex(colours[d.Next() % 5]));
  }
  // One solid for the whole pile: midway between the rows at -9 and -6.3, and two containers high,
  // 2 * 2.6 = 5.2.
  solids.push_back({{0, 0, -7.65f}, {4.5f, 5.2f, 8.5f}});
  return {k.Take(), solids};
}

Model Containers(const Palette&, Dice& d) {
  MeshKit k;
  k.BoxOn({}, {2 * kHalf, 0.08f, 2 * kHalf}, Color::Hex(0x8b8f93));
  const uint32_t colours[] = {0x2e86de, 0xc0392b, 0x27ae60, 0xe67e22, 0x7f8c8d, 0x8e44ad, 0xf1c40f};
  std::vector<Solid> solids;
  for (int row = 0; row < 3; ++row) {
    const float z = -9.0f + static_cast<float>(row) * 9.0f;
    int tallest = 0;
    for (int col = 0; col < 9; ++col) {
      // Nine columns from -10.8 to 10.8; at 2.7 apart, containers 2.4 wide leave 0.3 between
      // stacks.
      const float x = -10.8f + static_cast<float>(col) * 2.7f;
      const int high = d.Range(1, 3);
      tallest = std::max(tallest, high);
      for (int level = 0; level < high; ++level) {
        const Color paint = Color::Hex(colours[d.Next() % std::size(colours)]);
        // The box is 2.55 high on a 2.6 pitch, so a thin seam separates the containers in a stack.
        k.BoxOn({x, static_cast<float>(level) * 2.6f, z}, {2.4f, 2.55f, 6.0f}, paint);
        k.Panel({x, static_cast<float>(level) * 2.6f + 1.3f, z + 3.03f}, 2.0f, 2.2f, Side::PosZ, Shade(paint, 0.75f));
      }
    }
    // One solid per row, as high as its tallest stack. Its width of 24 is the 21.6 between the
    // outer centres plus one container.
    solids.push_back({{0, 0, z}, {24.0f, 2.6f * static_cast<float>(tallest), 6.0f}});
  }
  return {k.Take(), solids};
}

Model HangarLandmark(const Palette& c, Dice& d) {
  BuildingParams p;
  p.kind = BuildingKind::Hangar;
  // Equal to 2 * kHalf, so the hangar takes the full width of the block.
  p.width = 28.5f;
  p.depth = 25.0f;
  const Model hangar = MakeBuilding(p, c, d);
  // The hangar stands at the back of the block, a windsock on its pole beside the apron.
  MeshKit k;
  k.BoxOn({}, {2 * kHalf, 0.06f, 2 * kHalf}, Color::Hex(0x7b7f84));
  k.BoxOn({12.5f, 0, 13.2f}, {0.2f, 7, 0.2f}, kSteel);
  k.BoxOn({12.5f, 6.3f, 14.0f}, {0.7f, 0.6f, 1.6f}, Color::Hex(0xe67e22));
  const Vector3 back{0, 0, -1.5f};
  k.Merge(*hangar.mesh, back);
  Model m{k.Take(), hangar.solids};
  // The mesh was moved by `back` in the merge, but the copied solids still hold the hangar's own
  // coordinates, so they need the same shift to stay under the walls.
  for (Solid& s : m.solids) s.base += back;
  return m;
}

Model ControlTower(const Palette& c, Dice& d) {
  MeshKit k;
  k.BoxOn({}, {2 * kHalf, 0.06f, 2 * kHalf}, Color::Hex(0x7b7f84));
  k.BoxOn({4, 0, -5}, {14, 4.5f, 10}, c.wall);  // the terminal block
  k.BoxOn({4, 4.5f, -5}, {14.4f, 0.4f, 10.4f}, c.trim);
  k.Panel({4, 2.2f, 0.05f}, 12, 2.0f, Side::PosZ, c.glass);
  k.CylinderOn({-6, 0, 2}, 2.4f, 20, 10, c.wall);
  k.CylinderOn({-6, 20, 2}, 4.2f, 0.6f, 8, c.trim);
  // The glass cab, leaning out all round.
  for (int i = 0; i < 8; ++i) {
    // Eight sides of 45 degrees. The end angle of one is the start angle of the next, so the panes
    // share their edges.
    const float a0 = Mathf::PI * 2 * static_cast<float>(i) / 8, a1 = Mathf::PI * 2 * static_cast<float>(i + 1) / 8;
    const Vector3 p0{-6 + std::cos(a0) * 3.8f, 20.6f, 2 + std::sin(a0) * 3.8f};
    const Vector3 p1{-6 + std::cos(a1) * 3.8f, 20.6f, 2 + std::sin(a1) * 3.8f};
    // The upper ring is 0.6 wider than the lower and 2.8 higher, which gives the glass its outward
    // lean.
    const Vector3 q0{-6 + std::cos(a0) * 4.4f, 23.4f, 2 + std::sin(a0) * 4.4f};
    const Vector3 q1{-6 + std::cos(a1) * 4.4f, 23.4f, 2 + std::sin(a1) * 4.4f};
    // The fifth argument is the middle of the bottom edge minus the cab's centre, a level vector
    // pointing outwards through the pane.
    k.Quad(p0, q0, q1, p1, (p0 + p1) * 0.5f - Vector3{-6, 20.6f, 2}, Color::Hex(0x2d5d7b),
           c.lit.r > 0 ? Color::Hex(0x203040) : Color::black());
  }
  k.CylinderOn({-6, 23.4f, 2}, 4.7f, 0.7f, 8, c.roof);
  k.BoxOn({-6, 24.1f, 2}, {0.3f, 2.5f, 0.3f}, kSteel);
  k.BoxOn({-6, 26.6f, 2}, {3.0f, 0.5f, 0.4f}, Color::Hex(0xdfe6e9));  // the radar
  Tree(k, {11, 0, 10}, 5.0f, d);
  // The tower's solid is twice the shaft's radius wide and reaches up to 24, through the height of
  // the cab, though the cab itself is wider.
  return {k.Take(), {{{4, 0, -5}, {14, 4.5f, 10}}, {{-6, 0, 2}, {4.8f, 24, 4.8f}}}};
}

Model Chimney(const Palette& c, Dice&) {
  MeshKit k;
  k.BoxOn({}, {2 * kHalf, 0.06f, 2 * kHalf}, Color::Hex(0x85898c));
  const Color brick = Color::Hex(0x9c5a3c);
  const Vector3 hall{22, 9, 14};
  k.BoxOn({0, 0, -6}, hall, Color::Lerp(c.wall, brick, 0.5f));
  k.Gable({0, 9, -6}, {22.4f, 3, 14.4f}, true, c.roof, Color::Lerp(c.wall, brick, 0.5f));
  // Five windows, x from -8 to 8. Steps of 4 are exact in floating point, so the last one is not
  // lost to rounding. The hall's front is at z 1, and the panes lie 5 cm before it.
  for (float x = -8.0f; x <= 8.0f; x += 4.0f) k.Panel({x, 5.0f, 1.05f}, 2.2f, 4.0f, Side::PosZ, c.glass);
  k.CylinderOn({6, 0, 8}, 2.6f, 30, 10, brick);
  // The upper shaft starts where the lower one ends and is narrower. The white band is 5 cm wider
  // in radius than it, so the paint shows.
  k.CylinderOn({6, 30, 8}, 2.1f, 16, 10, brick);
  k.CylinderOn({6, 40, 8}, 2.15f, 3, 10, kWhite);
  k.CylinderOn({6, 46, 8}, 2.3f, 0.8f, 10, Color::Hex(0x3a3a3a));
  // Two storage tanks.
  k.CylinderOn({-8, 0, 9}, 3.2f, 6, 12, Color::Hex(0xb2bec3));
  k.Cone({-8, 6, 9}, 3.3f, 1, 12, Color::Hex(0x95a5a6));
  // The stack's solid keeps the lower shaft's width of 5.2 for all 46 m.
  return {k.Take(), {{{0, 0, -6}, hall}, {{6, 0, 8}, {5.2f, 46, 5.2f}}, {{-8, 0, 9}, {6.4f, 6, 6.4f}}}};
}

}  // namespace

const std::vector<std::string>& LandmarkKinds() {
  // Built once on first use and kept until the program ends, so the returned reference stays
  // valid. The names have to match the comparisons in MakeLandmark.
  static const std::vector<std::string> kinds{"clock_tower", "fountain", "park",   "water_tower", "radio_mast",
                                              "church",      "stadium",  "spire_tower", "crane",  "containers",
                                              "hangar",      "control_tower", "chimney", "square"};
  return kinds;
}

Model MakeLandmark(const std::string& kind, const Palette& colours, Dice& dice, float litShare) {
  // Works on a copy, so blacking out the lit colour leaves the caller's palette alone.
  Palette c = colours;
  // With no lit share, ControlTower's test of `lit.r` picks black for its panes, and the hangar
  // passes the darkened palette on to MakeBuilding.
  if (litShare <= 0) c.lit = Color::black();
  if (kind == "clock_tower") return ClockTower(c, dice);
  if (kind == "fountain") return Fountain(c, dice);
  if (kind == "park") return Park(c, dice);
  if (kind == "water_tower") return WaterTower(c, dice);
  if (kind == "radio_mast") return RadioMast(c, dice);
  if (kind == "church") return Church(c, dice);
  if (kind == "stadium") return Stadium(c, dice);
  if (kind == "spire_tower") return SpireTower(c, dice);
  if (kind == "crane") return Crane(c, dice);
  if (kind == "containers") return Containers(c, dice);
  if (kind == "hangar") return HangarLandmark(c, dice);
  if (kind == "control_tower") return ControlTower(c, dice);
  if (kind == "chimney") return Chimney(c, dice);
  if (kind == "square") return Square(c, dice);
  // An unknown name gives a default Model with nothing built in it, so a caller taking names from
  // elsewhere has to expect that.
  return {};
}

}  // namespace kestrel::models
