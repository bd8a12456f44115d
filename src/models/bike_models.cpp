#include "models/bike_models.h"

#include <cmath>
#include <iterator>
#include <memory>

#include "models/mesh_kit.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel::models {

namespace {

constexpr Color kBlack = Color::Hex(0x17181b);
constexpr Color kTyre = Color::Hex(0x1c1c1e);
constexpr Color kFrameGrey = Color::Hex(0x3b3e44);
constexpr Color kChrome = Color::Hex(0xc4c8ce);
constexpr Color kEngine = Color::Hex(0x74787f);
constexpr Color kEngineDark = Color::Hex(0x44474d);
constexpr Color kDisc = Color::Hex(0x9ea2a8);
constexpr Color kGlass = Color::Hex(0x26384a);
constexpr Color kPlate = Color::Hex(0xeeeee4);
constexpr Color kLamp = Color::Hex(0xfff3cc);
// Lamps read as lit in daylight without a real light each (lights cost per pixel).
constexpr Color kLampGlow{0.9f, 0.85f, 0.65f, 1};
constexpr Color kTail = Color::Hex(0xa01010);
constexpr Color kTailGlow{0.45f, 0.02f, 0.02f, 1};

// The shape of one style, in the body's space; the wheels sit at z = +-half.
struct Frame {
  BikeStyle style = BikeStyle::Naked;
  float half = 0.7f;
  float tank = 0.6f;
  float tyreWidth = 0.15f;
  Vector3 head;       // top of the steering head: the steer node
  float barRise = 0;  // grips above the head, along the steering axis
  float barHalf = 0.35f;
  float barBack = 0.05f;  // grips behind the steering axis
  Vector3 seat;
  Vector3 peg;
  float lean = 0;
};

// What sets the styles apart, in the order of BikeStyle: the tyres' width, the steering head's
// height and distance behind the front axle, the bars (rise along the steering axis, half
// width, set-back), the saddle's height and place, the right peg, and the rider's lean.
struct StyleShape {
  float tyreWidth, headY, headBack, barRise, barHalf, barBack, seatY, seatZ;
  Vector3 peg;
  float lean;
};
constexpr StyleShape kShapes[] = {
    // sport: clip-ons, rear-sets, the rider tucked
    {0.16f, 0.95f, 0.3f, 0.01f, 0.31f, 0.05f, 0.83f, -0.22f, {0.17f, 0.42f, -0.32f}, 36},
    // naked: wide bars, upright
    {0.15f, 0.97f, 0.32f, 0.13f, 0.37f, 0.1f, 0.82f, -0.22f, {0.17f, 0.37f, -0.24f}, 16},
    // dirt: tall and narrow, wide bars
    {0.12f, 1.06f, 0.34f, 0.15f, 0.4f, 0.08f, 0.95f, -0.16f, {0.18f, 0.42f, -0.1f}, 14},
    // cruiser: long rake, pulled-back bars, low saddle, feet forward
    {0.19f, 0.9f, 0.44f, 0.24f, 0.42f, 0.26f, 0.67f, -0.3f, {0.26f, 0.34f, 0.2f}, -4},
    // scooter: feet on the floor
    {0.14f, 0.9f, 0.28f, 0.16f, 0.32f, 0.06f, 0.8f, -0.24f, {0.14f, 0.33f, 0.06f}, 2},
};
static_assert(std::size(kShapes) == static_cast<size_t>(BikeStyle::Scooter) + 1, "one shape per style");

Frame FrameOf(const ShopItemLook& look) {
  Frame f;
  f.style = BikeStyleOf(look);
  f.half = look.wheelbase * 0.5f;
  f.tank = look.tankLength;
  const StyleShape& shape = kShapes[static_cast<size_t>(f.style)];
  f.tyreWidth = shape.tyreWidth;
  f.head = {0, shape.headY, f.half - shape.headBack};
  f.barRise = shape.barRise;
  f.barHalf = shape.barHalf;
  f.barBack = shape.barBack;
  f.seat = {0, shape.seatY, shape.seatZ};
  f.peg = shape.peg;
  f.lean = shape.lean;
  return f;
}

// Degrees the steering axis leans back from vertical: it runs from the head down to the front axle.
float RakeDeg(const Frame& f) {
  return std::atan2(f.half - f.head.z, f.head.y - kBikeTyreRadius) * Mathf::Rad2Deg;
}

// The steer node's turn: its local -Y runs down the axis towards the front axle.
Quaternion RakeTurn(const Frame& f) { return Quaternion::Euler(-RakeDeg(f), 0, 0); }

float SteerLength(const Frame& f) { return (f.head - Vector3{0, kBikeTyreRadius, f.half}).magnitude(); }

Vector3 GripLocal(const Frame& f) { return {f.barHalf - 0.05f, f.barRise, -f.barBack}; }

GameObject& Node(GameObject& parent, const char* name, Vector3 at, Quaternion turn = Quaternion::identity()) {
  GameObject& go = parent.world().CreateGameObject(name, &parent.transform());
  go.transform().setLocalPosition(at);
  go.transform().setLocalRotation(turn);
  return go;
}

void Show(GameObject& go, MeshKit& kit, const std::shared_ptr<Material>& paint) {
  auto& r = go.AddComponent<MeshRenderer>();
  r.mesh = kit.Take();
  r.material = paint;
}

// A mudguard of flat plates round a wheel: the wheel's centre is `centre`, the plates `gap` out
// from it, from `fromDeg` (0 over the top, positive ahead) in steps of `stepDeg`. `tiltDeg`
// turns the whole arc about X, for a holder that is itself turned (the raked fork).
void Guard(MeshKit& k, Vector3 centre, float gap, float fromDeg, float stepDeg, int plates, Vector2 plate,
           Color c, float tiltDeg = 0) {
  const Quaternion tilt = Quaternion::Euler(tiltDeg, 0, 0);
  for (int i = 0; i < plates; ++i) {
    const float a = fromDeg + stepDeg * static_cast<float>(i);
    const float rad = a * Mathf::Deg2Rad;
    const float length = gap * std::fabs(stepDeg) * Mathf::Deg2Rad * 1.05f;  // overlapping a little
    k.Box(centre + tilt * Vector3{0, gap * std::cos(rad), gap * std::sin(rad)}, {plate.x, plate.y, length}, c,
          {a + tiltDeg, 0, 0});
  }
}

// ---- wheels: in the roll node's space, axle along X ----

void Wheel(MeshKit& k, const Frame& f, bool front, Color rim) {
  const float r = kBikeTyreRadius, w = front ? f.tyreWidth * 0.9f : f.tyreWidth;
  const Vector3 sideways{0, 0, 90};
  k.Cylinder({}, r, w, 14, kTyre, sideways);
  const bool wire = f.style == BikeStyle::Dirt || f.style == BikeStyle::Cruiser;
  const float rimR = f.style == BikeStyle::Scooter ? r * 0.62f : r * 0.72f;
  k.Cylinder({}, rimR, w + 0.012f, 14, rim, sideways);
  if (f.style != BikeStyle::Scooter) k.Cylinder({}, rimR * 0.86f, w + 0.016f, 14, kBlack, sideways);
  // Spokes across the dark centre: many thin wires, or a few cast arms.
  const int spokes = wire ? 6 : 5;
  const Color spokeC = wire ? kChrome : rim;
  for (int i = 0; i < spokes; ++i) {
    const float deg = 360.0f * static_cast<float>(i) / static_cast<float>(spokes);
    const Quaternion q = Quaternion::Euler(deg, 0, 0);
    const float len = rimR * 0.86f;
    k.Box(q * Vector3{0, len * 0.5f, 0}, {w * 0.6f, len, wire ? 0.008f : 0.03f}, spokeC, {deg, 0, 0});
  }
  k.Cylinder({}, 0.045f, w + 0.05f, 6, kEngineDark, sideways);
  // Brake discs: both sides at the front of a sport bike, the left side elsewhere; the chain
  // sprocket on the rear wheel's left.
  const float side = -(w * 0.5f + 0.03f);
  k.Cylinder({side, 0, 0}, front ? 0.16f : 0.12f, 0.008f, 10, kDisc, sideways);
  if (front && f.style == BikeStyle::Sport) k.Cylinder({-side, 0, 0}, 0.16f, 0.008f, 10, kDisc, sideways);
  if (!front && f.style != BikeStyle::Scooter)
    k.Cylinder({-side, 0, 0}, 0.11f, 0.01f, 8, kEngineDark, sideways);
}

// ---- the lower fork and front mudguard: in the front fork node's space (raked) ----

void LowerFork(MeshKit& k, const Frame& f, Color paint) {
  const float legR = f.style == BikeStyle::Dirt ? 0.04f : 0.034f;
  const Color legC = f.style == BikeStyle::Cruiser ? kChrome : kEngineDark;
  const float x = f.tyreWidth * 0.5f + 0.045f;
  for (float s : {-1.0f, 1.0f}) k.Tube({s * x, -0.03f, 0}, {s * x, 0.34f, 0}, legR, 6, legC, false);
  k.Box({-x, 0.07f, -0.07f}, {0.05f, 0.11f, 0.07f}, kBlack);  // caliper over the disc
  if (f.style == BikeStyle::Dirt) return;                     // its mudguard sits high, on the steering
  // A mudguard hugging the tyre from behind the top to ahead of it.
  Guard(k, {}, kBikeTyreRadius + 0.045f, -40, 25, 5, {f.tyreWidth + 0.03f, 0.014f}, paint, RakeDeg(f));
}

// ---- the steering: in the steer node's space, axis along Y, front axle at (0, -length, 0) ----

void Steering(MeshKit& k, const Frame& f, Color paint, Color trim) {
  const float len = SteerLength(f);
  const float x = f.tyreWidth * 0.5f + 0.045f;
  const Color tubeC = f.style == BikeStyle::Dirt ? trim : kChrome;
  for (float s : {-1.0f, 1.0f}) k.Tube({s * x, 0.04f, 0}, {s * x, -len + 0.36f, 0}, 0.027f, 6, tubeC, false);
  k.Box({0, 0.02f, 0.01f}, {x * 2 + 0.08f, 0.04f, 0.09f}, kFrameGrey);  // top yoke
  k.Box({0, -0.2f, 0.01f}, {x * 2 + 0.08f, 0.05f, 0.09f}, kFrameGrey);  // bottom yoke
  // Bars: a clamp on the yoke, out to the grips, rubber grips, levers in front of them.
  const Vector3 grip = GripLocal(f);
  const float inner = grip.x - 0.1f;
  const Vector3 clamp{0.08f, f.style == BikeStyle::Sport ? 0.0f : 0.06f, 0};
  for (float s : {-1.0f, 1.0f}) {
    const Vector3 m{s, 1, 1};
    const Vector3 c = Vector3::Scale(clamp, m), g0 = Vector3::Scale({inner, grip.y, grip.z}, m);
    const Vector3 g1 = Vector3::Scale({grip.x + 0.06f, grip.y, grip.z}, m);
    k.Tube(c, g0, 0.016f, 6, f.style == BikeStyle::Cruiser ? kChrome : kBlack, false);
    k.Tube(g0, g1, 0.024f, 6, kBlack);
    k.Tube(Vector3::Scale({inner - 0.02f, grip.y + 0.01f, grip.z + 0.02f}, m),
           Vector3::Scale({grip.x, grip.y - 0.005f, grip.z + 0.09f}, m), 0.007f, 4, kFrameGrey, false);
    // Mirrors on stalks, glass towards the rider; a sport bike carries them on the fairing.
    if (f.style == BikeStyle::Sport) continue;
    const Vector3 foot = Vector3::Scale({inner - 0.02f, grip.y, grip.z}, m);
    const Vector3 top = Vector3::Scale({inner + 0.06f, grip.y + 0.16f, grip.z - 0.02f}, m);
    k.Tube(foot, top, 0.007f, 4, kBlack, false);
    k.Box(top + Vector3{0, 0.03f, 0}, {0.11f, 0.07f, 0.025f}, kBlack);
    k.Panel(top + Vector3{0, 0.03f, -0.014f}, 0.09f, 0.055f, 0x8fb4cc, {0, 180, 0});
  }
  if (f.style == BikeStyle::Cruiser || f.style == BikeStyle::Dirt)
    k.Tube(Vector3::Scale(clamp, {-1, 1, 1}), clamp, 0.016f, 6,
           f.style == BikeStyle::Cruiser ? kChrome : kBlack, false);
  k.Box({0, 0.07f, -0.05f}, {0.14f, 0.05f, 0.09f}, kBlack, {-20, 0, 0});  // the clocks
  switch (f.style) {
    case BikeStyle::Naked:
    case BikeStyle::Cruiser: {
      // A round lamp in a bucket on the fork, and a small fly screen over a naked bike's.
      const float lampR = f.style == BikeStyle::Cruiser ? 0.1f : 0.085f;
      const Vector3 at{0, -0.1f, 0.13f};
      k.Cylinder(at, lampR, 0.12f, 8, f.style == BikeStyle::Cruiser ? kChrome : kBlack, {90, 0, 0});
      for (float turn : {0.0f, 45.0f})
        k.Panel(at + Vector3{0, 0, 0.062f}, lampR * 1.5f, lampR * 1.5f, 0xfff3cc, {0, 0, turn}, kLampGlow);
      if (f.style == BikeStyle::Naked)
        k.Box(at + Vector3{0, 0.1f, -0.01f}, {0.2f, 0.1f, 0.02f}, paint, {-25, 0, 0});
      break;
    }
    case BikeStyle::Dirt:
      // A number board for a lamp, and the high mudguard under the bottom yoke.
      k.Box({0, -0.06f, 0.12f}, {0.24f, 0.24f, 0.025f}, paint, {-12, 0, 0});
      k.Panel({0, -0.1f, 0.135f}, 0.09f, 0.05f, 0xfff3cc, {-12, 0, 0}, kLampGlow);
      k.Box({0, -0.27f, 0.16f}, {0.14f, 0.02f, 0.55f}, paint, {8, 0, 0});
      break;
    case BikeStyle::Scooter:
      // The bar cowl carries the lamp.
      k.Box({0, 0.14f, 0.02f}, {0.36f, 0.1f, 0.16f}, paint);
      k.Panel({0, 0.14f, 0.105f}, 0.14f, 0.06f, 0xfff3cc, {}, kLampGlow);
      break;
    case BikeStyle::Sport:
      break;
  }
}

// ---- the body: in the body's space ----

class BodyBuilder {
 public:
  BodyBuilder(MeshKit& kit, const Frame& frame, const ShopItemLook& look)
      : k(kit), f(frame), paint(look.body), trim(look.accent), seat(look.seat) {}

  // Engine, frame rails, swing arm, pegs: what every style but the scooter shows.
  void Chassis() {
    const float h = f.half;
    const Vector3 pivot{0, 0.47f, -0.2f};
    // Swing arm to the rear axle, and the chain along its left.
    for (float s : {-1.0f, 1.0f})
      k.Tube(pivot + Vector3{s * 0.1f, 0, 0}, {s * (f.tyreWidth * 0.5f + 0.04f), kBikeTyreRadius, -h}, 0.026f,
             6, f.style == BikeStyle::Cruiser ? kChrome : kFrameGrey, false);
    const float chainX = -(f.tyreWidth * 0.5f + 0.03f);
    for (float dy : {-0.05f, 0.05f})
      k.Tube({chainX, 0.42f + dy, -0.02f}, {chainX, kBikeTyreRadius + dy * 2.2f, -h}, 0.01f, 4, kBlack,
             false);
    // Frame rails from the steering head over the engine to the pivot.
    const Vector3 head = f.head + Vector3{0, -0.06f, -0.03f};
    const Color rail = f.style == BikeStyle::Sport ? kChrome : kFrameGrey;
    for (float s : {-1.0f, 1.0f}) {
      const Vector3 top{s * 0.11f, head.y - 0.1f, head.z - 0.2f};
      k.Tube(head + Vector3{s * 0.04f, 0, 0}, top, 0.03f, 5, rail, false);
      k.Tube(top, pivot + Vector3{s * 0.12f, 0.1f, 0}, 0.03f, 5, rail, false);
    }
    k.Tube(head + Vector3{0, 0.06f, 0}, head - Vector3{0, 0.22f, -0.05f}, 0.045f, 6,
           kFrameGrey);  // head tube
    // Pegs on hangers, and the shock behind the engine.
    for (float s : {-1.0f, 1.0f}) {
      const Vector3 peg{s * f.peg.x, f.peg.y, f.peg.z};
      k.Box(peg, {0.09f, 0.025f, 0.035f}, kBlack);
      k.Tube(peg - Vector3{s * 0.04f, 0, 0}, {s * 0.11f, f.peg.y + 0.08f, f.peg.z + 0.04f}, 0.012f, 4,
             kFrameGrey, false);
    }
    k.Tube({0, 0.5f, -0.26f}, {0, 0.8f, -0.36f}, 0.035f, 6, f.style == BikeStyle::Sport ? kEngineDark : trim,
           false);
  }

  // An inline engine, cylinders leaning forward; the dirt bike's is a single.
  void InlineEngine() {
    const bool single = f.style == BikeStyle::Dirt;
    const float width = single ? 0.22f : 0.34f;
    k.Box({0, 0.42f, 0.03f}, {width, 0.26f, 0.42f}, kEngine);
    k.Box({0, 0.28f, 0.02f}, {width * 0.8f, 0.08f, 0.34f}, kEngineDark);  // sump
    k.Box({0, 0.62f, 0.15f}, {width * 0.9f, 0.22f, 0.22f}, kEngine, {-22, 0, 0});
    for (int i = 0; i < 3; ++i)
      k.Box({0, 0.58f + 0.05f * static_cast<float>(i), 0.17f - 0.02f * static_cast<float>(i)},
            {width * 0.96f, 0.012f, 0.24f}, kEngineDark, {-22, 0, 0});
    k.Box({0, 0.76f, 0.1f}, {width * 0.8f, 0.06f, 0.2f}, kEngineDark, {-22, 0, 0});  // cam cover
    for (float s : {-1.0f, 1.0f})
      k.Cylinder({s * (width * 0.5f + 0.015f), 0.4f, 0.05f}, 0.1f, 0.03f, 8, s < 0 ? kEngineDark : kChrome,
                 {0, 0, 90});
  }

  // Two cylinders in a V, chrome covers, the air filter on the right.
  void VTwin() {
    k.Box({0, 0.38f, 0.02f}, {0.3f, 0.22f, 0.44f}, kEngineDark);
    for (float lean : {-30.0f, 30.0f}) {
      const Quaternion q = Quaternion::Euler(lean, 0, 0);
      const Vector3 base{0, 0.47f, 0.02f};
      k.Cylinder(base + q * Vector3{0, 0.16f, 0}, 0.085f, 0.24f, 8, kEngine, {lean, 0, 0});
      k.Cylinder(base + q * Vector3{0, 0.13f, 0}, 0.1f, 0.02f, 8, kEngineDark,
                 {lean, 0, 0});  // a cooling fin
      k.Box(base + q * Vector3{0, 0.3f, 0}, {0.19f, 0.05f, 0.17f}, kChrome, {lean, 0, 0});
    }
    k.Cylinder({0.18f, 0.56f, 0.02f}, 0.1f, 0.04f, 8, kChrome, {0, 0, 90});
    k.Cylinder({-0.17f, 0.36f, 0.0f}, 0.11f, 0.03f, 8, kChrome, {0, 0, 90});
  }

  // A tank of the record's length, its top `top` high, centred `z`; a stripe in the trim colour.
  void Tank(float top, float z, float width, float height) {
    const float half = f.tank * 0.5f;
    const Vector3 at{0, top - height * 0.5f, z};
    k.Ball(at, 0.5f, paint, {width, height, f.tank}, 9, 5);
    k.Box(at + Vector3{0, height * 0.5f - 0.005f, 0}, {0.07f, 0.012f, half * 1.5f}, trim);
    k.Cylinder(at + Vector3{0, height * 0.5f + 0.005f, half * 0.3f}, 0.035f, 0.02f, 6, kChrome);  // cap
  }

  void Saddle(Vector3 front, Vector3 back, float width, float thick) {
    k.Tube(front, back, thick * 0.5f, 6, seat);
    k.Box((front + back) * 0.5f - Vector3{0, thick * 0.25f, 0},
          {width, thick * 0.5f, (back - front).magnitude()}, seat,
          {std::atan2(back.y - front.y, front.z - back.z) * Mathf::Rad2Deg, 0, 0});
  }

  // The plate on its bracket and the tail lamp above it, facing back; returns the lamp.
  Vector3 PlateAndLamp(Vector3 lamp, float plateDrop) {
    k.Panel(lamp + Vector3{0, 0, -0.01f}, 0.12f, 0.05f, 0xa01010, {0, 180, 0}, kTailGlow);
    k.Box(lamp + Vector3{0, 0, 0.01f}, {0.14f, 0.06f, 0.04f}, kBlack);
    const Vector3 plate = lamp + Vector3{0, -plateDrop, -0.02f};
    k.Tube(lamp + Vector3{0, -0.02f, 0.02f}, plate + Vector3{0, 0.06f, 0.02f}, 0.01f, 4, kBlack, false);
    k.Box(plate + Vector3{0, 0, 0.01f}, {0.22f, 0.15f, 0.012f}, kBlack, {-8, 0, 0});
    k.Panel(plate + Vector3{0, 0, -0.0f}, 0.2f, 0.13f, 0xeeeee4, {8, 180, 0});
    for (int i = 0; i < 4; ++i)
      k.Panel(plate + Vector3{-0.06f + 0.04f * static_cast<float>(i), 0, -0.003f}, 0.025f, 0.06f, 0x2a2a2a,
              {8, 180, 0});
    // Indicators either side of the lamp.
    for (float s : {-1.0f, 1.0f})
      k.Box(lamp + Vector3{s * 0.12f, -0.02f, 0.02f}, {0.05f, 0.03f, 0.04f}, Color::Hex(0xe08a1a));
    return lamp;
  }

  // A pipe from the engine's front down, under and back to a silencer ending at `tip`.
  void Exhaust(Vector3 bend, Vector3 silencerStart, Vector3 tip, float silencerR, Color can) {
    const Vector3 port{bend.x * 0.4f, 0.55f, 0.26f};
    k.Tube(port, {bend.x * 0.7f, 0.26f, 0.28f}, 0.026f, 6, kChrome, false);
    k.Tube({bend.x * 0.7f, 0.26f, 0.28f}, bend, 0.026f, 6, kChrome, false);
    k.Tube(bend, silencerStart, 0.03f, 6, kChrome, false);
    k.Tube(silencerStart, tip, silencerR, 8, can);
    exhaustTip = tip;
    k.Cylinder(tip, silencerR * 0.6f, 0.01f, 6, kBlack,
               Quaternion::FromToRotation(Vector3::up(), tip - silencerStart).eulerAngles());
  }

  Vector3 Sport() {
    const float h = f.half;
    InlineEngine();
    Chassis();
    Tank(f.head.y + 0.01f, f.head.z - 0.33f, 0.4f, 0.26f);
    Saddle({0, f.seat.y - 0.03f, f.seat.z + 0.15f}, {0, f.seat.y, f.seat.z - 0.2f}, 0.26f, 0.08f);
    // The tail rises to a point over the rear wheel, the pillion hump in the paint.
    k.Box({0, f.seat.y + 0.02f, -h + 0.22f}, {0.22f, 0.12f, 0.42f}, paint, {-16, 0, 0});
    k.Box({0, f.seat.y + 0.09f, -h + 0.3f}, {0.2f, 0.06f, 0.2f}, trim, {-16, 0, 0});
    for (float s : {-1.0f, 1.0f})
      k.Box({s * 0.11f, f.seat.y - 0.04f, -h + 0.25f}, {0.02f, 0.08f, 0.5f}, trim, {-16, 0, 0});
    // The fairing: a nose round the lamps, sides down over the engine, a belly pan, the screen.
    const float nz = f.head.z + 0.16f;
    k.Box({0, f.head.y - 0.12f, nz}, {0.36f, 0.28f, 0.26f}, paint, {-28, 0, 0});
    k.Box({0, f.head.y - 0.24f, nz + 0.1f}, {0.3f, 0.12f, 0.14f}, paint, {-50, 0, 0});
    for (float s : {-1.0f, 1.0f}) {
      k.Box({s * 0.18f, f.head.y - 0.3f, nz - 0.2f}, {0.05f, 0.34f, 0.5f}, paint, {-12, s * -6.0f, 0});
      k.Box({s * 0.2f, f.head.y - 0.32f, nz - 0.2f}, {0.02f, 0.06f, 0.44f}, trim, {-12, s * -6.0f, 0});
      k.Panel({s * 0.09f, f.head.y - 0.16f, nz + 0.155f}, 0.11f, 0.06f, 0xfff3cc, {-28, s * 12.0f, 0},
              kLampGlow);
      // Mirrors on the fairing, glass towards the rider.
      const Vector3 m{s * 0.27f, f.head.y + 0.02f, nz - 0.02f};
      k.Tube({s * 0.16f, f.head.y - 0.04f, nz}, m, 0.008f, 4, kBlack, false);
      k.Box(m, {0.11f, 0.06f, 0.03f}, kBlack);
      k.Panel(m + Vector3{0, 0, -0.016f}, 0.09f, 0.045f, 0x8fb4cc, {0, 180, 0});
    }
    k.Box({0, 0.3f, 0.1f}, {0.3f, 0.06f, 0.5f}, paint);
    k.Box({0, f.head.y + 0.08f, nz - 0.02f}, {0.3f, 0.2f, 0.012f}, kGlass, {-58, 0, 0});
    // An under-tail silencer on the right.
    Exhaust({0.09f, 0.25f, -0.18f}, {0.14f, 0.44f, -0.42f}, {0.16f, 0.62f, -h + 0.08f}, 0.055f, trim);
    return PlateAndLamp({0, f.seat.y + 0.03f, -h - 0.01f}, 0.16f);
  }

  Vector3 Naked() {
    const float h = f.half;
    InlineEngine();
    Chassis();
    Tank(f.head.y + 0.02f, f.head.z - 0.36f, 0.42f, 0.28f);
    for (float s : {-1.0f, 1.0f})
      k.Box({s * 0.2f, f.head.y - 0.14f, f.head.z - 0.26f}, {0.04f, 0.18f, 0.26f}, trim, {-20, 0, 0});
    Saddle({0, f.seat.y - 0.02f, f.seat.z + 0.16f}, {0, f.seat.y + 0.02f, f.seat.z - 0.32f}, 0.28f, 0.09f);
    k.Box({0, f.seat.y - 0.02f, -h + 0.24f}, {0.2f, 0.1f, 0.3f}, paint, {-10, 0, 0});
    // Side covers under the seat.
    for (float s : {-1.0f, 1.0f})
      k.Box({s * 0.13f, f.seat.y - 0.14f, f.seat.z - 0.05f}, {0.04f, 0.14f, 0.3f}, paint);
    // A short upswept can on the right and a rear hugger over the tyre.
    Exhaust({0.14f, 0.24f, -0.1f}, {0.17f, 0.33f, -0.38f}, {0.19f, 0.5f, -h + 0.1f}, 0.06f, kEngineDark);
    RearHugger();
    return PlateAndLamp({0, f.seat.y - 0.03f, -h - 0.02f}, 0.18f);
  }

  Vector3 Dirt() {
    const float h = f.half;
    InlineEngine();
    Chassis();
    // A slim tank under wide shrouds, one long flat seat, a tall thin tail.
    Tank(f.head.y - 0.04f, f.head.z - 0.34f, 0.3f, 0.22f);
    for (float s : {-1.0f, 1.0f})
      k.Box({s * 0.17f, f.head.y - 0.16f, f.head.z - 0.32f}, {0.04f, 0.22f, 0.34f}, paint,
            {-18, s * 8.0f, 0});
    Saddle({0, f.seat.y - 0.02f, f.head.z - 0.45f}, {0, f.seat.y + 0.02f, -h + 0.2f}, 0.22f, 0.08f);
    k.Box({0, f.seat.y + 0.02f, -h + 0.02f}, {0.18f, 0.03f, 0.5f}, paint, {-6, 0, 0});
    for (float s : {-1.0f, 1.0f})
      k.Box({s * 0.12f, f.seat.y - 0.14f, f.seat.z - 0.12f}, {0.03f, 0.18f, 0.32f}, trim);
    // The pipe runs high along the right side.
    Exhaust({0.12f, 0.3f, 0.2f}, {0.16f, 0.66f, -0.3f}, {0.17f, 0.78f, -h + 0.02f}, 0.05f, kEngineDark);
    return PlateAndLamp({0, f.seat.y - 0.02f, -h - 0.14f}, 0.14f);
  }

  Vector3 Cruiser() {
    const float h = f.half;
    VTwin();
    Chassis();
    // A long teardrop tank, a low stepped seat with a backrest, a long rear guard.
    Tank(f.head.y + 0.03f, f.head.z - 0.38f, 0.38f, 0.24f);
    Saddle({0, f.seat.y - 0.02f, f.seat.z + 0.18f}, {0, f.seat.y + 0.03f, f.seat.z - 0.18f}, 0.34f, 0.1f);
    k.Box({0, f.seat.y + 0.06f, f.seat.z - 0.38f}, {0.24f, 0.07f, 0.22f}, seat);
    const float gap = kBikeTyreRadius + 0.05f;
    Guard(k, {0, kBikeTyreRadius, -h}, gap, -20, -32, 4, {f.tyreWidth + 0.06f, 0.018f}, paint);
    k.Tube({0, f.seat.y, f.seat.z - 0.45f}, {0, f.seat.y + 0.3f, f.seat.z - 0.5f}, 0.018f, 4, kChrome,
           false);  // backrest bar
    k.Box({0, f.seat.y + 0.3f, f.seat.z - 0.5f}, {0.26f, 0.16f, 0.05f}, seat);
    // Two long pipes down the right side, slash-cut.
    for (float dy : {0.0f, 0.1f}) {
      k.Tube({0.1f, 0.55f - dy * 0.5f, 0.16f - dy}, {0.2f, 0.3f + dy, -0.1f}, 0.03f, 4, kChrome, false);
      k.Tube({0.2f, 0.3f + dy, -0.1f}, {0.22f, 0.28f + dy, -h - 0.12f}, 0.042f, 6, kChrome, false);
    }
    exhaustTip = {0.22f, 0.33f, -h - 0.12f};
    // Saddlebags hang either side of the rear wheel.
    for (float s : {-1.0f, 1.0f}) k.Box({s * 0.27f, 0.6f, -h + 0.12f}, {0.14f, 0.26f, 0.42f}, seat);
    return PlateAndLamp({0, kBikeTyreRadius + gap + 0.02f, -h - 0.3f}, 0.14f);
  }

  Vector3 Scooter() {
    const float h = f.half;
    // A step-through: a shield behind the fork, the floor, the body over the engine and rear wheel.
    k.Box({0, f.head.y - 0.3f, f.head.z - 0.06f}, {0.4f, 0.62f, 0.06f}, paint, {-RakeDeg(f), 0, 0});
    k.Box({0, f.head.y - 0.28f, f.head.z - 0.1f}, {0.3f, 0.5f, 0.04f}, trim, {-RakeDeg(f), 0, 0});
    k.Box({0, 0.3f, 0.02f}, {0.34f, 0.06f, 0.62f}, kBlack);  // the floor
    k.Box({0, 0.24f, 0.02f}, {0.3f, 0.08f, 0.6f}, paint);
    k.Ball({0, 0.58f, -h + 0.2f}, 0.5f, paint, {0.42f, 0.44f, 0.9f}, 9, 5);
    k.Box({0, 0.45f, -h + 0.25f}, {0.2f, 0.2f, 0.5f}, kEngineDark);  // the engine in the swing arm
    Saddle({0, f.seat.y - 0.01f, f.seat.z + 0.12f}, {0, f.seat.y + 0.01f, f.seat.z - 0.38f}, 0.3f, 0.1f);
    k.Box({0, f.seat.y + 0.02f, -h + 0.02f}, {0.26f, 0.04f, 0.2f}, kChrome);  // the rack
    for (float s : {-1.0f, 1.0f}) k.Box({s * f.peg.x, f.peg.y - 0.04f, f.peg.z}, {0.1f, 0.02f, 0.4f}, kBlack);
    Exhaust({0.12f, 0.3f, -0.2f}, {0.15f, 0.34f, -0.35f}, {0.17f, 0.38f, -h - 0.06f}, 0.05f, kChrome);
    return PlateAndLamp({0, 0.66f, -h - 0.08f}, 0.15f);
  }

  void RearHugger() {
    Guard(k, {0, kBikeTyreRadius, -f.half}, kBikeTyreRadius + 0.04f, 10, -25, 3,
          {f.tyreWidth + 0.03f, 0.014f}, kBlack);
  }

  MeshKit& k;
  const Frame& f;
  Color paint, trim, seat;
  Vector3 exhaustTip;
};

}  // namespace

BikeStyle BikeStyleOf(const ShopItemLook& look) {
  static constexpr std::pair<const char*, BikeStyle> kNames[] = {{"sport", BikeStyle::Sport},
                                                                 {"naked", BikeStyle::Naked},
                                                                 {"dirt", BikeStyle::Dirt},
                                                                 {"cruiser", BikeStyle::Cruiser},
                                                                 {"scooter", BikeStyle::Scooter}};
  for (const auto& [name, style] : kNames)
    if (look.style == name) return style;
  return BikeStyle::Naked;
}

BikeSeat BikeSeatOf(const ShopItemLook& look) {
  const Frame f = FrameOf(look);
  BikeSeat s;
  s.seat = f.seat;
  s.rightGrip = f.head + RakeTurn(f) * GripLocal(f);
  s.rightPeg = f.peg;
  s.leanDeg = f.lean;
  return s;
}

BikeParts BuildBikeLook(GameObject& root, const ShopItemLook& look, float axleHeight) {
  const Frame f = FrameOf(look);
  const auto paintAll = Material::Create(Color::white());
  // Cast rims in the trim colour unless that is too dark to show against the tyre.
  const Color accent = look.accent;
  const Color rim = accent.r + accent.g + accent.b > 0.6f ? accent : Color::Hex(0x5b6068);
  BikeParts parts;
  MeshKit k;

  GameObject& body = Node(root, kBikeBodyName, {});
  parts.body = &body.transform();
  BodyBuilder b(k, f, look);
  Vector3 lamp;
  switch (f.style) {
    case BikeStyle::Sport:
      lamp = b.Sport();
      break;
    case BikeStyle::Naked:
      lamp = b.Naked();
      break;
    case BikeStyle::Dirt:
      lamp = b.Dirt();
      break;
    case BikeStyle::Cruiser:
      lamp = b.Cruiser();
      break;
    case BikeStyle::Scooter:
      lamp = b.Scooter();
      break;
  }
  Show(body, k, paintAll);
  parts.brakeLight = &Node(body, kBrakeLightName, lamp + Vector3{0, 0, -0.05f}).transform();

  GameObject& steer = Node(body, kBikeSteerName, f.head, RakeTurn(f));
  Steering(k, f, look.body, look.accent);
  Show(steer, k, paintAll);
  parts.steer = &steer.transform();

  const float zs[2] = {f.half, -f.half};
  const char* axleNames[2] = {kFrontAxleName, kBackAxleName};
  const char* wheelNames[2] = {kFrontWheelName, kBackWheelName};
  for (int i = 0; i < 2; ++i) {
    GameObject& axle = Node(root, axleNames[i], {0, axleHeight, zs[i]});
    GameObject* holder = &axle;
    if (i == 0) {
      holder = &Node(axle, kFrontForkName, {}, RakeTurn(f));
      LowerFork(k, f, look.body);
      Show(*holder, k, paintAll);
      parts.frontFork = &holder->transform();
    }
    GameObject& wheel = Node(*holder, wheelNames[i], {});
    Wheel(k, f, i == 0, rim);
    Show(wheel, k, paintAll);
    parts.axles[static_cast<size_t>(i)] = &axle.transform();
    parts.wheels[static_cast<size_t>(i)] = &wheel.transform();
  }
  parts.exhaustTip = b.exhaustTip;
  return parts;
}

}  // namespace kestrel::models
