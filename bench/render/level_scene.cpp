/*
 * Fills a World with a repeatable city street to render: static scenery, thirty moving cars, a
 * bike with a camera behind it, and three particle effects. BuildLevelScene is the entry point and
 * calls the helpers in a fixed order; nearly all the visible geometry goes through Part, which
 * turns a shared mesh, a material and a pose into one object. Once the world steps, RoadMover and
 * LightBar supply the motion and the flashing.
 */
#include "level_scene.h"

#include "platform/core/field_registry.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/point_light.h"
#include "platform/render/render_settings.h"

namespace kestrel::testscene {

namespace {

// Drives along the road (+Z or -Z), wrapping round at the ends of the level.
class RoadMover : public Component {
  KESTREL_COMPONENT(RoadMover)
 public:
  // Metres per second along world z. The sign alone picks the direction; the car's rotation plays
  // no part.
  float speed = 12;
  void Update() override {
    Vector3 p = transform().position();
    p.z += speed * Time::deltaTime();
    // Shifting by the full 960 m keeps the overshoot, so 481 becomes -479. One shift is enough as
    // long as a single frame moves the car less than that length.
    if (p.z > 480) p.z -= 960;
    if (p.z < -480) p.z += 960;
    transform().setPosition(p);
  }
};

// The flashing light bar of the police car: red and blue swap twice a second.
class LightBar : public Component {
  KESTREL_COMPONENT(LightBar)
 public:
  // BuildCar points these at the lamps on the two bar boxes. Update tests each one separately, so
  // either may be left unset.
  Ref<PointLight> red, blue;
  void Update() override {
    // The phase flips every quarter second: 0.1 s gives 0 and a bright red, 0.3 s gives 1 and a
    // bright blue, so a full cycle takes half a second. The dim lamp stays at 0.2 and never goes
    // fully dark.
    bool phase = static_cast<int>(Time::time() * 4) % 2 == 0;
    if (red) red->intensity = phase ? 2.5f : 0.2f;
    if (blue) blue->intensity = phase ? 0.2f : 2.5f;
  }
};

// The meshes are made once and shared by the parts. Placements count on them being one unit in
// size, so that a scale reads as metres: a trunk scaled 3 high is centred at y 1.5. Mat creates a
// material on each call, so code that wants to share one keeps the returned pointer.
struct Kit {
  std::shared_ptr<Mesh> box = Mesh::Box();
  std::shared_ptr<Mesh> cyl = Mesh::Cylinder(0.5f, 1.0f, 10);
  std::shared_ptr<Mesh> sphere = Mesh::Sphere(0.5f, 10, 6);
  std::shared_ptr<Material> Mat(Color c) { return Material::Create(c); }
};

// Position, angles and scale are relative to the parent, or to the world when the parent is null.
// Pass isStatic only for things that stay put; car parts pass false because RoadMover shifts their
// parent.
GameObject& Part(World& w, const char* name, Transform* parent, const std::shared_ptr<Mesh>& mesh,
                 std::shared_ptr<Material> mat, Vector3 pos, Vector3 scale, bool isStatic,
                 Vector3 euler = {}) {
  auto& go = w.CreateGameObject(name, parent);
  go.transform().setLocalPosition(pos);
  go.transform().setLocalEulerAngles(euler);
  go.transform().setLocalScale(scale);
  auto& r = go.AddComponent<MeshRenderer>();
  r.mesh = mesh;
  r.material = std::move(mat);
  r.isStatic = isStatic;
  return go;
}

// The car's origin is on the ground with its front towards +z. The body ends at z = -2.1, so the
// brake lights at -2.11 just show past the tail.
GameObject& BuildCar(World& w, Kit& kit, Vector3 pos, bool towardsPlus, Color body, bool police) {
  auto& car = w.CreateGameObject(police ? "PoliceCar" : "AiCar");
  car.setTag("AI");
  car.transform().setPosition(pos);
  car.transform().setEulerAngles({0, towardsPlus ? 0.0f : 180.0f, 0});
  Transform* t = &car.transform();
  Part(w, "CarBody", t, kit.box, kit.Mat(body), {0, 0.65f, 0}, {1.9f, 0.7f, 4.2f}, false);
  Part(w, "Cabin", t, kit.box, kit.Mat(police ? Color::Hex(0xf2f2f2) : Color::Hex(0x2a3440)), {0, 1.25f, -0.3f},
       {1.6f, 0.55f, 2.2f}, false);
  auto wheelMat = kit.Mat(Color::Hex(0x1c1c1c));
  // The 90 degree roll lays the cylinder's axis across the car. Scale applies before rotation, so
  // 0.3 is the tyre's width and 0.7 its diameter, and a centre at 0.35 touches the road.
  for (float x : {-0.95f, 0.95f})
    for (float z : {-1.35f, 1.35f})
      Part(w, "Wheel", t, kit.cyl, wheelMat, {x, 0.35f, z}, {0.7f, 0.3f, 0.7f}, false, {0, 0, 90});
  auto brake = kit.Mat(Color::Hex(0x400000));
  brake->emissionColor = Color(0.9f, 0.05f, 0.05f);
  for (float x : {-0.7f, 0.7f}) Part(w, "BrakeLight", t, kit.box, brake, {x, 0.75f, -2.11f}, {0.35f, 0.15f, 0.05f}, false);
  if (police) {
    auto redM = kit.Mat(Color(0.3f, 0, 0));
    redM->emissionColor = Color(1, 0.1f, 0.1f);
    auto blueM = kit.Mat(Color(0, 0, 0.3f));
    blueM->emissionColor = Color(0.1f, 0.2f, 1);
    auto& r = Part(w, "BarRed", t, kit.box, redM, {-0.35f, 1.6f, -0.3f}, {0.6f, 0.15f, 0.3f}, false);
    auto& b = Part(w, "BarBlue", t, kit.box, blueM, {0.35f, 1.6f, -0.3f}, {0.6f, 0.15f, 0.3f}, false);
    auto& bar = car.AddComponent<LightBar>();
    auto& rl = r.AddComponent<PointLight>();
    rl.color = Color(1, 0.1f, 0.1f);
    rl.range = 9;
    auto& bl = b.AddComponent<PointLight>();
    bl.color = Color(0.2f, 0.3f, 1);
    bl.range = 9;
    bar.red = &rl;
    bar.blue = &bl;
  }
  // The sign has to agree with the yaw set above, or the car would drive backwards.
  car.AddComponent<RoadMover>().speed = towardsPlus ? Random::Range(8.0f, 16.0f) : -Random::Range(8.0f, 16.0f);
  return car;
}

// Shares the cars' convention of an origin on the ground and a front towards +z, but gets no
// RoadMover, so it stays where it is placed.
GameObject& BuildBike(World& w, Kit& kit, Vector3 pos) {
  auto& bike = w.CreateGameObject("PlayerBike");
  bike.setTag("Player");
  bike.transform().setPosition(pos);
  Transform* t = &bike.transform();
  auto tyre = kit.Mat(Color::Hex(0x151515));
  for (float z : {-0.7f, 0.7f}) Part(w, "Wheel", t, kit.cyl, tyre, {0, 0.35f, z}, {0.7f, 0.15f, 0.7f}, false, {0, 0, 90});
  Part(w, "MainBody", t, kit.box, kit.Mat(Color::Hex(0xe8731c)), {0, 0.75f, 0}, {0.35f, 0.4f, 1.3f}, false);
  Part(w, "Tank", t, kit.box, kit.Mat(Color::Hex(0xf0a030)), {0, 1.0f, 0.25f}, {0.4f, 0.25f, 0.5f}, false);
  Part(w, "Rider", t, kit.box, kit.Mat(Color::Hex(0x28507a)), {0, 1.35f, -0.15f}, {0.45f, 0.6f, 0.3f}, false, {15, 0, 0});
  Part(w, "Helmet", t, kit.sphere, kit.Mat(Color::Hex(0xf4f4f4)), {0, 1.8f, 0}, {0.32f, 0.32f, 0.32f}, false);
  auto tail = kit.Mat(Color(0.3f, 0, 0));
  tail->emissionColor = Color(1, 0.1f, 0.05f);
  auto& tl = Part(w, "BrakeLight", t, kit.box, tail, {0, 0.85f, -0.68f}, {0.2f, 0.1f, 0.05f}, false);
  auto& pl = tl.AddComponent<PointLight>();
  pl.range = 4;
  pl.intensity = 0.6f;
  return bike;
}

// The pose is in world space. Rate times lifetime gives the number of particles alive once the
// effect settles, unless the system caps it: about 36 for the exhaust, 60 for the dust and 100 for
// the smoke.
ParticleSystem& Effect(World& w, const char* name, Vector3 pos, Vector3 euler, Color c, float rate, float size,
                       float life, float speed, float gravity) {
  auto& go = w.CreateGameObject(name);
  go.transform().setPosition(pos);
  go.transform().setEulerAngles(euler);
  auto& ps = go.AddComponent<ParticleSystem>();
  ps.startColor = c;
  ps.emissionRate = rate;
  ps.startSize = size;
  ps.startLifetime = life;
  ps.startSpeed = speed;
  ps.gravityModifier = gravity;
  return ps;
}

}  // namespace

LevelScene BuildLevelScene(World& w, uint64_t seed) {
  // Must come before the first Random::Range. Later draws depend on the order of earlier ones, so
  // adding or moving one changes the layout after it even with the same seed.
  Random::InitState(seed);
  BuildScope scope(w);
  Kit kit;
  LevelScene out;

  // These settings are global, so values left by an earlier scene are cleared first.
  RenderSettings::Reset();
  RenderSettings::fog = true;
  RenderSettings::fogColor = Color::Hex(0xc9d8e6);
  RenderSettings::fogStartDistance = 80;
  RenderSettings::fogEndDistance = 420;
  RenderSettings::ambientLight = Color(0.45f, 0.48f, 0.55f);

  auto& sun = w.CreateGameObject("Directional Light");
  sun.transform().setEulerAngles({48, -35, 0});
  sun.AddComponent<Light>().intensity = 0.85f;

  // Ground, road and its markings: never move, so they batch.
  Part(w, "Ground", nullptr, Mesh::Plane(1000), kit.Mat(Color::Hex(0x6f9a4c)), {0, 0, 0}, {1, 1, 1}, true);
  // The layers are stacked so that no two top faces coincide: ground at 0, road top at 0.02, lane
  // marks from 0.02 to 0.03. The kerbs start at x = 7, the road's edge.
  Part(w, "Road", nullptr, kit.box, kit.Mat(Color::Hex(0x3b3f45)), {0, 0.01f, 0}, {14, 0.02f, 1000}, true);
  for (float x : {-7.4f, 7.4f})
    Part(w, "Kerb", nullptr, kit.box, kit.Mat(Color::Hex(0xbfbfb8)), {x, 0.08f, 0}, {0.8f, 0.16f, 1000}, true);
  auto lineMat = kit.Mat(Color::Hex(0xf2f0e6));
  for (int i = 0; i < 100; ++i)
    Part(w, "Lane", nullptr, kit.box, lineMat, {0, 0.025f, -495.0f + i * 10.0f}, {0.2f, 0.01f, 4}, true);

  // 150 buildings in two rows each side, pastel walls and darker roofs.
  const uint32_t walls[] = {0xe8d9c4, 0xd9c7b0, 0xc4d4de, 0xe3c1a8, 0xbfc9b5, 0xd8b7b7, 0xcfcfd6};
  // i splits into side, row and slot: i = 6 is the left side, back row, slot 1, so z is about -426
  // and x lies between -42 and -46. Slots are 24 m apart; with 3 m of jitter each way and depths
  // up to 16 m, neighbours keep at least 2 m between their walls.
  for (int i = 0; i < 150; ++i) {
    int side = i % 2 == 0 ? -1 : 1;
    int row = (i / 2) % 2;
    float z = -450.0f + static_cast<float>(i / 4) * 24.0f + Random::Range(-3.0f, 3.0f);
    // The height also sets the number of window bands: 20 m gives bands at 4, 10 and 16, and the
    // lowest building, 8 m, gets one.
    float wdt = Random::Range(10.0f, 16.0f), dep = Random::Range(10.0f, 16.0f), hgt = Random::Range(8.0f, 40.0f);
    float x = side * (20.0f + row * 22.0f + Random::Range(0.0f, 4.0f));
    // The 7 is the length of walls, used as an exclusive upper bound; change both together. The 8
    // for paints works the same way.
    Color wall = Color::Hex(walls[Random::Range(0, 7)]);
    Part(w, "Building", nullptr, kit.box, kit.Mat(wall), {x, hgt * 0.5f, z}, {wdt, hgt, dep}, true);
    Part(w, "Roof", nullptr, kit.box, kit.Mat(wall * 0.6f), {x, hgt + 0.4f, z}, {wdt + 0.6f, 0.8f, dep + 0.6f}, true);
    // A row of windows as one dark band a floor.
    for (float fy = 4; fy < hgt - 2; fy += 6)
      Part(w, "Windows", nullptr, kit.box, kit.Mat(Color::Hex(0x44586a)), {x - side * (wdt * 0.5f + 0.05f), fy, z},
           {0.1f, 1.6f, dep * 0.8f}, true);
  }
  // Trees along the kerbs.
  auto trunk = kit.Mat(Color::Hex(0x6b4a2f));
  auto leaves = kit.Mat(Color::Hex(0x3f7a3a));
  for (int i = 0; i < 80; ++i) {
    // Even trees stand on the left and odd ones on the right, in pairs 24 m apart from -475 to
    // 461.
    float x = (i % 2 == 0 ? -1.0f : 1.0f) * 10.5f;
    float z = -475.0f + static_cast<float>(i / 2) * 24.0f;
    Part(w, "Trunk", nullptr, kit.cyl, trunk, {x, 1.5f, z}, {0.4f, 3.0f, 0.4f}, true);
    Part(w, "Leaves", nullptr, kit.sphere, leaves, {x, 4.0f, z}, {3.2f, 3.2f, 3.2f}, true);
  }

  const uint32_t paints[] = {0xc0392b, 0x2e86c1, 0xf1c40f, 0x27ae60, 0xecf0f1, 0x8e44ad, 0x34495e, 0xe67e22};
  for (int i = 0; i < 30; ++i) {
    bool plus = i % 2 == 0;
    float lane = plus ? Random::Range(1.8f, 2.2f) : -Random::Range(1.8f, 2.2f);
    float z = -300.0f + static_cast<float>(i) * 20.0f + Random::Range(-4.0f, 4.0f);
    // Every fourth car sits 2.5 m further out, at x 4.3 to 4.7 instead of about 2. Car 3 is the
    // police car; being odd, it drives towards -z.
    BuildCar(w, kit, {lane + (plus ? 2.5f : -2.5f) * static_cast<float>(i % 4 == 0), 0, z}, plus,
             Color::Hex(paints[Random::Range(0, 8)]), i == 3);
  }

  // The returned struct only points at objects that belong to the World, so it must not be used
  // after the World is gone.
  out.bike = &BuildBike(w, kit, {2.0f, 0, -20});
  auto& cam = w.CreateGameObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition({2.0f, 3.2f, -27});
  cam.transform().setEulerAngles({12, 0, 0});
  auto& c = cam.AddComponent<Camera>();
  c.fieldOfView = 60;
  c.farClipPlane = 500;
  // Matching the fog lets distant geometry fade into the background. Fog is complete at 420 m,
  // short of the 500 m far plane, so the clipping edge does not show.
  c.backgroundColor = RenderSettings::fogColor;
  // As in the game: small clutter on a few layers is not drawn past 50 m.
  for (int l : {13, 19, 28}) c.layerCullDistances[static_cast<size_t>(l)] = 50;
  out.camera = &cam;

  // Exhaust behind the bike, dust off the road, smoke from a wreck down the road.
  auto& exhaust = Effect(w, "Exhaust", {2.2f, 0.6f, -20.8f}, {-10, 180, 0}, Color(0.55f, 0.55f, 0.6f, 0.5f), 30, 0.35f, 1.2f, 1.5f, -0.05f);
  // Effect placed the exhaust in world space, 0.2 m right of the bike's origin and 0.8 m behind
  // it; attaching it afterwards ties it to the bike.
  exhaust.gameObject().transform().SetParent(&out.bike->transform());
  Effect(w, "Dust", {-1.5f, 0.2f, -10}, {-60, 0, 0}, Color(0.75f, 0.65f, 0.5f, 0.5f), 40, 0.8f, 1.5f, 2.5f, 0.2f);
  Effect(w, "Smoke", {-5, 1, 60}, {-90, 0, 0}, Color(0.25f, 0.25f, 0.27f, 0.6f), 25, 2.0f, 4.0f, 3.0f, -0.02f);
  return out;
}

}  // namespace kestrel::testscene

// Both classes live in an unnamed namespace, so they can be named for registration only from this
// file.
KESTREL_REGISTER(kestrel::testscene::RoadMover)
KESTREL_REGISTER(kestrel::testscene::LightBar)
