/*
 * Builds one mesh per building from a lot, a kind, a palette and a dice, with the boxes used for
 * collision and occlusion. The entry point at the end picks a builder by kind; the builder sizes
 * its walls from the lot, fills a local mesh kit and returns the result as a model. Shared helpers
 * add windows, doors and roof parts to a box given by the centre of its foot and its size. The
 * dice is the shared state: adding, dropping or reordering a draw changes what follows in this
 * building and in the next one built from the same dice.
 */
#include "models/building_models.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "models/model_parts.h"

namespace kestrel::models {

uint32_t Dice::Next() {
  // xorshift32: tiny, and the same sequence everywhere.
  s_ ^= s_ << 13;
  s_ ^= s_ >> 17;
  s_ ^= s_ << 5;
  return s_;
}
// The low 8 bits are dropped because 24 bits fit a float exactly: the largest result is 16777215 /
// 16777216, just under 1. Converting all 32 bits could round up to 1.
float Dice::Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
float Dice::Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
// Needs hiInclusive >= lo, as a span of zero would divide by zero. Range(2, 4) takes Next() % 3
// and gives 2, 3 or 4.
int Dice::Range(int lo, int hiInclusive) {
  return lo + static_cast<int>(Next() % static_cast<uint32_t>(hiInclusive - lo + 1));
}

namespace {

constexpr float kInset = 0.75f;  // every wall stands this far inside its lot
constexpr Vector3 kUp{0, 1, 0};
constexpr uint32_t kAwnings[] = {0xc0392b, 0x27ae60, 0x2980b9, 0xe67e22, 0x8e44ad, 0xd4a017, 0x16a085};

Color Glow(Color c) { return Shade(c, 0.85f); }

// Rows of panes over one side of a box standing on `base`: one row per floor from `y0` up,
// a pane every `bay` metres, or one ribbon per floor when `bay` is 0.
void Windows(MeshKit& k, Vector3 base, Vector3 size, Side side, float y0, int floors, float floorH, float bay,
             float paneW, float paneH, const Palette& c, Dice& d, float lit) {
  const Vector3 n = SideNormal(side), u = SideAcross(side);
  // Panes float 4 cm off the wall; in the wall's own plane they would flicker against it.
  const float half = HalfWidth(side, size), out = HalfDepth(side, size) + 0.04f;
  // A side under 2 m across gets no panes and draws nothing from the dice.
  if (half < 1.0f) return;
  // On a 28.5 m wall with bay 2.8 this is 27.7 / 2.8, so 9 bays, and the pitch stretches to 3.17 m
  // to fill the wall evenly. A ribbon is one bay, 27.3 m wide there.
  const int bays = bay <= 0 ? 1 : std::max(1, static_cast<int>((2 * half - 0.8f) / bay));
  const float pitch = 2 * half / static_cast<float>(bays);
  const float w = bay <= 0 ? 2 * half - 1.2f : std::min(paneW, pitch - 0.5f);
  for (int f = 0; f < floors; ++f) {
    const float y = y0 + floorH * (static_cast<float>(f) + 0.5f);
    // A row must end 0.3 m below the wall top. Rows only get higher, so the first that doesn't fit
    // ends the loop, and callers may pass a floor count that is too large.
    if (y + paneH * 0.5f > size.y - 0.3f) break;
    for (int b = 0; b < bays; ++b) {
      const float x = -half + pitch * (static_cast<float>(b) + 0.5f);
      // The dice is thrown only when lit is above zero, so a night building uses more draws than
      // the same one by day, and choices made after its windows can differ.
      const bool on = lit > 0 && d.Chance(lit);
      k.Panel(base + n * out + u * x + kUp * y, w, paneH, side, on ? c.lit : c.glass,
              on ? Glow(c.lit) : Color::black());
    }
  }
}

// A door with a lintel on the +Z front of a box of `size` standing on `base`, `x` across.
void Door(MeshKit& k, Vector3 base, Vector3 size, float x, float w, float h, const Palette& c) {
  const Vector3 at = base + Vector3{x, 0, size.z * 0.5f};
  // At 5 cm the door lies 1 cm ahead of the window panes, so it covers a pane it overlaps.
  k.Panel(at + Vector3{0, h * 0.5f, 0.05f}, w, h, Side::PosZ, c.door);
  k.BoxOn(at + Vector3{0, h, 0.2f}, {w + 0.8f, 0.25f, 0.5f}, c.trim);
}

// The roof edge: a slab a little wider than the top of the box.
void Cap(MeshKit& k, Vector3 base, Vector3 size, float overhang, float thick, Color c) {
  // The slab lies on top of the box, so whatever stands on the roof must start at size.y plus
  // thick.
  k.BoxOn(base + Vector3{0, size.y, 0}, {size.x + 2 * overhang, thick, size.z + 2 * overhang}, c);
}

// Plant rooms, tanks and masts that break up a flat roof at `top`.
void RoofClutter(MeshKit& k, Vector3 top, Vector3 roof, const Palette& c, Dice& d) {
  const float sx = std::min(roof.x * 0.35f, 6.0f), sz = std::min(roof.z * 0.3f, 5.0f);
  // A roof too small for a 1.5 m box stays bare, before any draw is made.
  if (sx < 1.5f || sz < 1.5f) return;
  // The box sits 0.8 m in from a randomly chosen corner. On a 28.5 m square roof it is 6 by 5 m,
  // with ox = 10.45 and oz = 10.95 either way. The negative factors of ox below put the second
  // item on the other half of the roof.
  const float ox = (roof.x * 0.5f - sx * 0.5f - 0.8f) * (d.Chance(0.5f) ? 1.0f : -1.0f);
  const float oz = (roof.z * 0.5f - sz * 0.5f - 0.8f) * (d.Chance(0.5f) ? 1.0f : -1.0f);
  k.BoxOn(top + Vector3{ox, 0, oz}, {sx, d.Range(2.0f, 3.2f), sz}, c.roof);
  switch (d.Range(0, 2)) {
    case 0: {  // a water tank on legs
      const Vector3 at = top + Vector3{-ox * 0.6f, 0, -oz * 0.5f};
      for (float lx : {-0.9f, 0.9f})
        for (float lz : {-0.9f, 0.9f}) k.BoxOn(at + Vector3{lx, 0, lz}, {0.2f, 2.0f, 0.2f}, Shade(c.roof, 0.6f));
      // The tank starts on top of the 2 m legs and is 2.6 m tall, which puts the cone at 4.6 m.
      k.CylinderOn(at + Vector3{0, 2.0f, 0}, 1.5f, 2.6f, 8, Shade(c.trim, 0.9f));
      k.Cone(at + Vector3{0, 4.6f, 0}, 1.6f, 0.8f, 8, c.roof);
      break;
    }
    case 1: {  // an aerial with a red warning light
      const Vector3 at = top + Vector3{-ox * 0.5f, 0, oz * 0.2f};
      const float h = d.Range(5.0f, 10.0f);
      k.BoxOn(at, {0.25f, h, 0.25f}, Color::Hex(0x9aa0a6));
      k.BoxOn(at + Vector3{0, h, 0}, {0.45f, 0.45f, 0.45f}, Color::Hex(0xd63031), Color::Hex(0xc02020));
      break;
    }
    default:  // a second, smaller box
      k.BoxOn(top + Vector3{-ox * 0.5f, 0, -oz * 0.6f}, {sx * 0.6f, 1.6f, sz * 0.7f}, Shade(c.roof, 1.15f));
  }
}

Model Tower(const BuildingParams& p, const Palette& c, Dice& d) {
  MeshKit k;
  const float w = p.width - 2 * kInset, dp = p.depth - 2 * kInset;
  const float podH = 7.0f;
  // Leaves at least 10 m of shaft above the podium, however low the requested height.
  const float h = std::max(p.height, podH + 10);
  const Vector3 pod{w, podH, dp};
  k.BoxOn({}, pod, c.trim);
  for (Side s : kSides)
    k.Panel(SideNormal(s) * (HalfDepth(s, pod) + 0.04f) + kUp * 2.4f, HalfWidth(s, pod) * 2 - 2, 3.2f, s,
            c.glass, p.litShare > 0 ? Glow(c.lit) * 0.6f : Color::black());
  Door(k, {}, pod, 0, 2.6f, 3.0f, c);
  k.BoxOn({0, 3.4f, pod.z * 0.5f + 0.35f}, {6.0f, 0.3f, 0.7f}, c.roof);  // entrance canopy, short of the pavement
  Cap(k, {}, pod, 0.2f, 0.5f, Shade(c.trim, 0.85f));

  const float inset = d.Range(1.5f, 3.0f);
  Vector3 shaft{w - 2 * inset, h - podH, dp - 2 * inset};
  Vector3 base{0, podH, 0};
  // Towers of 34 m or less skip the throw as well as the setback.
  const bool setback = h > 34 && d.Chance(0.6f);
  const bool ribbons = d.Chance(0.5f);
  // The pod and the shaft's first stage stand on one footprint: the shaft's, inside the pod.
  Solid body{{}, {shaft.x, podH + shaft.y, shaft.z}};
  // One stage of the shaft: walls, windows on four sides and a cap. The cap adds 0.6 m above
  // size.y, which the code stacking the stages has to count.
  auto part = [&](Vector3 at, Vector3 size) {
    k.BoxOn(at, size, c.wall);
    if (p.windows) {
      const int floors = static_cast<int>(size.y / 3.5f);
      for (Side s : kSides)
        Windows(k, at, size, s, 0.4f, floors, 3.5f, ribbons ? 0 : 2.8f, 1.8f, ribbons ? 1.5f : 2.0f, c, d, p.litShare);
    }
    Cap(k, at, size, 0.3f, 0.6f, c.trim);
  };
  if (setback) {
    // With h = 40 the shaft is 33 m. A lower stage of 21 m ends at 28, its cap at 28.6, and the
    // upper stage gets 33 - 21 - 0.6 = 11.4 m, so the walls still end at 40.
    const float lower = std::round(shaft.y * d.Range(0.55f, 0.75f));
    // The upper stage is 2.25 m narrower on each side, so the occluder must stop at the lower one
    // or it would hide things seen past the setback.
    body.size.y = podH + lower;
    part(base, {shaft.x, lower, shaft.z});
    base.y += lower + 0.6f;
    shaft = {shaft.x - 4.5f, shaft.y - lower - 0.6f, shaft.z - 4.5f};
  }
  part(base, shaft);
  RoofClutter(k, base + kUp * (shaft.y + 0.6f), shaft, c, d);
  return {k.Take(), {{{}, {w, h, dp}}}, body};
}

Model Office(const BuildingParams& p, const Palette& c, Dice& d) {
  MeshKit k;
  const Vector3 size{p.width - 2 * kInset, std::max(p.height, 8.0f), p.depth - 2 * kInset};
  k.BoxOn({}, size, c.wall);
  k.BoxOn({0, 3.6f, 0}, {size.x + 0.3f, 0.45f, size.z + 0.3f}, c.trim);  // string course over the ground floor
  if (p.windows) {
    const int floors = static_cast<int>((size.y - 4.2f) / 3.4f);
    const float bay = d.Range(2.6f, 3.4f);
    const float pane = d.Range(1.2f, 1.9f);
    for (Side s : kSides) {
      Windows(k, {}, size, s, 4.2f, floors, 3.4f, bay, pane, 1.9f, c, d, p.litShare);
      // The other sides get a plain ground-floor row; the front has its own glass and door. A lit
      // share of 0 keeps this row dark and costs no draws.
      if (s != Side::PosZ) Windows(k, {}, size, s, 0.6f, 1, 3.0f, bay * 1.4f, pane, 1.7f, c, d, 0);
    }
  }
  // The street front: wide ground-floor windows either side of the door.
  for (float x : {-1.0f, 1.0f})
    k.Panel({x * size.x * 0.28f, 1.9f, size.z * 0.5f + 0.04f}, size.x * 0.32f, 2.4f, Side::PosZ, c.glass);
  // The glass on either side starts at 0.12 of the width from the centre, 3.4 m on a 28.5 m front,
  // clear of the door's 1.1 m half width.
  Door(k, {}, size, 0, 2.2f, 2.9f, c);
  Cap(k, {}, size, 0.5f, 0.8f, c.trim);
  // The 0.8 m is the cap's thickness; change the two together.
  if (d.Chance(0.7f)) RoofClutter(k, kUp * (size.y + 0.8f), size, c, d);
  return {k.Take(), {{{}, size}}, Solid{{}, size}};
}

Model Shops(const BuildingParams& p, const Palette& c, Dice& d) {
  MeshKit k;
  const bool upstairs = d.Chance(0.6f);
  // The front stands back so the awnings stay over the lot, not the pavement.
  const Vector3 size{p.width - 2 * kInset, upstairs ? 8.0f : 4.8f, p.depth - 2 * kInset - 1.8f};
  // Moving the shortened box back 0.9 m keeps the rear wall at kInset and leaves the front 2.55 m
  // inside the lot. The awnings reach out 1.6 m, ending 0.95 m short of the edge.
  const Vector3 base{0, 0, -0.9f};
  k.BoxOn(base, size, c.wall);
  // A 28.5 m front gives 3 shops of 9.5 m each; a front under 8 m is still one shop.
  const int units = std::max(1, static_cast<int>(size.x / 8.0f));
  const float unit = size.x / static_cast<float>(units);
  const float front = base.z + size.z * 0.5f;
  for (int i = 0; i < units; ++i) {
    const float x = -size.x * 0.5f + unit * (static_cast<float>(i) + 0.5f);
    const Color awning = Color::Hex(kAwnings[d.Next() % std::size(kAwnings)]);
    const bool lit = p.litShare > 0;
    k.Panel({x - 0.6f, 1.55f, front + 0.04f}, unit - 3.0f, 2.5f, Side::PosZ, lit ? c.lit : c.glass,
            lit ? Glow(c.lit) * 0.7f : Color::black());
    // The door's left edge is 1.85 m from the unit's right end and the window stops at 2.1 m, so
    // 0.25 m of wall stays between them at any unit width.
    k.Panel({x + unit * 0.5f - 1.2f, 1.3f, front + 0.05f}, 1.3f, 2.6f, Side::PosZ, c.door);
    // The awning slopes out and down from over the window, with a deep valance at its edge.
    const float half = unit * 0.5f - 0.3f;
    // The normal follows the slope: a fall of 0.5 m over 1.6 m gives about 0.3 forward for 1 up.
    // The valance below spans 2.5 to 2.9 m, meeting the awning's outer edge.
    k.Quad({x - half, 3.4f, front}, {x + half, 3.4f, front}, {x + half, 2.9f, front + 1.6f},
           {x - half, 2.9f, front + 1.6f}, {0, 1, 0.3f}, awning);
    k.Panel({x, 2.7f, front + 1.6f}, 2 * half, 0.4f, Side::PosZ, Shade(awning, 0.8f));
    k.Panel({x, 4.0f, front + 0.05f}, unit - 1.0f, 0.6f, Side::PosZ, Shade(c.trim, 0.7f));  // the shop sign
  }
  if (upstairs && p.windows)
    for (Side s : kSides) Windows(k, base, size, s, 4.8f, 1, 3.0f, 2.6f, 1.3f, 1.5f, c, d, p.litShare);
  Cap(k, base, size, 0.2f, 0.7f, c.trim);
  // Only the walls are solid, so a rider passes under the awnings.
  return {k.Take(), {{base, size}}, Solid{base, size}};
}

Model Terrace(const BuildingParams& p, const Palette& c, Dice& d) {
  MeshKit k;
  const int floors = d.Range(2, 4);
  // The height comes from the floor count, 6.6 to 12.6 m, and the requested height is ignored.
  const Vector3 size{p.width - 2 * kInset, 3.0f * static_cast<float>(floors) + 0.6f, p.depth - 2 * kInset};
  k.BoxOn({}, size, c.wall);
  if (p.windows)
    for (Side s : kSides) Windows(k, {}, size, s, 0.4f, floors, 3.0f, 2.6f, 1.1f, 1.6f, c, d, p.litShare);
  const int doors = std::max(1, static_cast<int>(size.x / 7.0f));
  for (int i = 0; i < doors; ++i)
    Door(k, {}, size, -size.x * 0.5f + size.x / static_cast<float>(doors) * (static_cast<float>(i) + 0.5f) + 1.3f, 1.2f,
         2.3f, c);
  k.BoxOn({0, size.y, 0}, {size.x + 0.4f, 0.3f, size.z + 0.4f}, c.trim);  // the eaves
  const float ridge = std::min(size.z * 0.35f, 4.0f);
  k.Gable({0, size.y + 0.3f, 0}, {size.x + 0.2f, ridge, size.z + 0.2f}, true, c.roof, c.wall);
  // Chimneys start at the wall top, inside the roof, and end 1.3 m above the ridge, which itself
  // starts 0.3 m up on the eaves.
  for (float x : {-0.3f, 0.25f}) k.BoxOn({x * size.x, size.y, -size.z * 0.15f}, {0.8f, ridge + 1.6f, 0.8f}, Shade(c.trim, 0.8f));
  return {k.Take(), {{{}, size}}, Solid{{}, size}};
}

Model House(const BuildingParams& p, const Palette& c, Dice& d) {
  MeshKit k;
  // Both sizes are drawn even when the lot limits them, so the dice moves on equally for any lot.
  // The braces fix the order, width before depth; function arguments in parentheses would not.
  const Vector3 size{std::min(p.width - 5.0f, d.Range(7.5f, 10.0f)), 5.8f, std::min(p.depth - 6.0f, d.Range(6.5f, 8.5f))};
  const Vector3 base{0, 0, -0.5f};
  k.BoxOn(base, size, c.wall);
  if (p.windows)
    for (Side s : kSides) Windows(k, base, size, s, 0.3f, 2, 2.8f, 2.6f, 1.1f, 1.3f, c, d, p.litShare);
  Door(k, base, size, size.x * 0.2f, 1.1f, 2.2f, c);
  const bool alongX = d.Chance(0.6f);
  k.Gable(base + kUp * size.y, {size.x + 0.6f, 2.6f, size.z + 0.6f}, alongX, c.roof, c.wall);
  k.BoxOn(base + Vector3{-size.x * 0.3f, size.y, -size.z * 0.2f}, {0.7f, 3.4f, 0.7f}, Shade(c.trim, 0.8f));
  // A hedge along the front of the garden.
  const float hedgeZ = p.depth * 0.5f - kInset - 0.4f;
  // The hedge's inner face is 1.5 m from the lot's front edge and the house stays at least 3.5 m
  // from it, leaving 2 m or more of garden. The hedge is solid too, so its size here must match
  // the second box returned below.
  k.BoxOn({0, 0, hedgeZ}, {p.width - 2 * kInset, 0.9f, 0.7f}, Color::Hex(0x4f7a3a));
  return {k.Take(), {{base, size}, {{0, 0, hedgeZ}, {p.width - 2 * kInset, 0.9f, 0.7f}}}, Solid{base, size}};
}

Model Warehouse(const BuildingParams& p, const Palette& c, Dice& d) {
  MeshKit k;
  const Vector3 size{p.width - 2 * kInset, d.Range(7.0f, 10.0f), p.depth - 2 * kInset};
  const Color wall = Color::Lerp(c.wall, Color::Hex(0x9aa3a8), 0.45f);
  k.BoxOn({}, size, wall);
  // Vertical ribs read as corrugated sheet from the street.
  for (Side s : kSides) {
    const float half = HalfWidth(s, size);
    // On a 28.5 m side the ribs run from -12.25 to 11.75, seven in all.
    for (float x = -half + 2.0f; x < half - 1.0f; x += 4.0f)
      k.Panel(SideNormal(s) * (HalfDepth(s, size) + 0.03f) + SideAcross(s) * x + kUp * (size.y * 0.5f), 0.25f,
              size.y - 0.4f, s, Shade(wall, 0.82f));
  }
  const int doors = std::max(1, static_cast<int>(size.x / 9.0f));
  const Color roller = Color::Hex(0x8c949b);
  for (int i = 0; i < doors; ++i) {
    const float x = -size.x * 0.5f + size.x / static_cast<float>(doors) * (static_cast<float>(i) + 0.5f);
    // Flat layers step outwards so none share a plane: ribs at 3 cm, windows at 4, roller doors at
    // 6, their bands and the strip at 8.
    k.Panel({x, 2.4f, size.z * 0.5f + 0.06f}, 4.4f, 4.8f, Side::PosZ, roller);
    for (float y : {1.0f, 2.2f, 3.4f, 4.5f})
      k.Panel({x, y, size.z * 0.5f + 0.08f}, 4.4f, 0.12f, Side::PosZ, Shade(roller, 0.7f));
    k.Panel({x, 5.0f, size.z * 0.5f + 0.08f}, 4.8f, 0.4f, Side::PosZ, Color::Hex(0xe1b12c));  // hazard strip
  }
  if (p.windows)
    for (Side s : {Side::PosX, Side::NegX, Side::NegZ})
      Windows(k, {}, size, s, size.y - 2.4f, 1, 1.6f, 0, 0, 0.9f, c, d, p.litShare);
  if (d.Chance(0.5f)) {
    // A saw-tooth roof: a row of small pitched roofs across the depth.
    const int teeth = std::max(2, static_cast<int>(size.z / 6.0f));
    // The teeth divide the depth exactly: 28.5 m gives 4 of 7.125 m.
    const float tooth = size.z / static_cast<float>(teeth);
    for (int i = 0; i < teeth; ++i)
      k.Gable({0, size.y, -size.z * 0.5f + tooth * (static_cast<float>(i) + 0.5f)}, {size.x, 1.8f, tooth}, true,
              c.roof, wall);
  } else {
    Cap(k, {}, size, 0.25f, 0.6f, Shade(wall, 0.7f));
    // The vents stand on the 0.6 m cap.
    for (float x : {-0.25f, 0.2f}) k.CylinderOn({x * size.x, size.y + 0.6f, 0}, 0.6f, 1.2f, 6, Color::Hex(0xb2bec3));
  }
  return {k.Take(), {{{}, size}}, Solid{{}, size}};
}

Model Hangar(const BuildingParams& p, const Palette& c, Dice& d) {
  MeshKit k;
  const float w = p.width - 2 * kInset, l = p.depth - 2 * kInset;
  const float wallH = 3.0f, rise = std::min(w * 0.4f, 10.0f);
  const Color skin = Color::Lerp(c.wall, Color::Hex(0xb8c0c4), 0.6f);
  k.BoxOn({}, {w, wallH, l}, skin);
  k.Vault({0, wallH, 0}, w, l, rise, 8, skin);
  // The great door on the front, with its panels.
  const float doorW = w * 0.8f, doorH = wallH + rise * 0.7f;
  k.Panel({0, doorH * 0.5f, l * 0.5f + 0.06f}, doorW, doorH, Side::PosZ, Color::Hex(0x7f8c8d));
  for (int i = 1; i < 4; ++i)
    k.Panel({-doorW * 0.5f + doorW * static_cast<float>(i) / 4.0f, doorH * 0.5f, l * 0.5f + 0.08f}, 0.2f, doorH,
            Side::PosZ, Color::Hex(0x5f6a6b));
  k.Panel({0, doorH + 0.6f, l * 0.5f + 0.07f}, doorW * 0.6f, 0.9f, Side::PosZ, c.accent);  // the hangar number board
  if (p.windows) Windows(k, {}, {w, wallH, l}, Side::PosX, 0.6f, 1, 2.0f, 3.0f, 1.4f, 1.0f, c, d, p.litShare);
  // The solid goes up to the crown, but the occluder stops at the walls because the vault curves
  // away from the box's upper corners.
  return {k.Take(), {{{}, {w, wallH + rise, l}}}, Solid{{}, {w, wallH, l}}};
}

Model Plain(const BuildingParams& p, const Palette& c, Dice& d) {
  MeshKit k;
  const Vector3 size{p.width - 2 * kInset, std::max(p.height, 6.0f), p.depth - 2 * kInset};
  k.BoxOn({}, size, c.wall);
  if (p.windows) {
    const int floors = static_cast<int>(size.y / 3.5f);
    for (Side s : kSides) Windows(k, {}, size, s, 0.8f, floors, 3.5f, 0, 0, 1.4f, c, d, p.litShare);
  }
  Cap(k, {}, size, 0.3f, 0.6f, c.trim);
  return {k.Take(), {{{}, size}}, Solid{{}, size}};
}

}  // namespace

Model MakeBuilding(const BuildingParams& p, const Palette& colours, Dice& dice) {
  switch (p.kind) {
    case BuildingKind::Tower: return Tower(p, colours, dice);
    case BuildingKind::Office: return Office(p, colours, dice);
    case BuildingKind::Shops: return Shops(p, colours, dice);
    case BuildingKind::Terrace: return Terrace(p, colours, dice);
    case BuildingKind::House: return House(p, colours, dice);
    case BuildingKind::Warehouse: return Warehouse(p, colours, dice);
    case BuildingKind::Hangar: return Hangar(p, colours, dice);
    // Plain leaves the switch for the final return, which also catches a value outside the enum.
    case BuildingKind::Plain: break;
  }
  return Plain(p, colours, dice);
}

}  // namespace kestrel::models
