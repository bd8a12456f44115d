#include "combat/impact_effects.h"

#include <algorithm>

#include "combat/shootable_box.h"
#include "combat/soldier.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

namespace kestrel {

namespace {

constexpr Color kBurnt = Color::Hex(0x1f1b18);
constexpr Color kBlood = Color::Hex(0x7c1f1a);
constexpr Color kStone = Color::Hex(0x8a8782);
constexpr float kScorchRadius = 2.0f;  // metres, about a car's width round the wreck

// The pooled systems share these settings: world-space bursts only, nothing emitted
// on its own, the newest burst taking the place of the oldest when one is full.
ParticleSystem& Pool(GameObject& parent, const char* name, int max) {
  GameObject& go = parent.world().CreateGameObject(name, &parent.transform());
  auto& ps = go.AddComponent<ParticleSystem>();
  ps.emissionRate = 0;
  ps.enableEmission = false;
  ps.maxParticles = max;
  ps.recycleOldest = true;
  ps.endSizeFactor = 1;
  return ps;
}

// The colour of what a bullet struck, for its chips and dust (grey stone when it has none).
Color SurfaceColor(GameObject* what) {
  if (!what) return kStone;
  const MeshRenderer* r = what->GetComponent<MeshRenderer>();
  if (!r || !r->material) {
    auto inside = what->GetComponentsInChildren<MeshRenderer>();
    auto found = std::find_if(inside.begin(), inside.end(), [](const MeshRenderer* m) { return m->material && !m->material->transparent; });
    r = found != inside.end() ? *found : nullptr;
  }
  return r && r->material ? r->material->color : kStone;
}

Color Lighter(Color c, float t) { return Color::Lerp(c, Color::white(), t); }

}  // namespace

void ImpactEffects::Awake() {
  instance = this;
  Build();
}

void ImpactEffects::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void ImpactEffects::Build() {
  GameObject& self = gameObject();
  // Sparks: short bright streaks off metal and stone that bounce once on the street.
  ParticleSystem& s = Pool(self, "Sparks", 240);
  s.startColor = Color::Hex(0xffe7a3);
  s.colorOverLifetime = true;
  s.endColor = Color::Hex(0xff7a1a);
  s.startSize = 0.06f;
  s.startLifetime = 0.3f;
  s.lifetimeJitter = 0.4f;
  s.startSpeed = 9;
  s.speedJitter = 0.5f;
  s.shapeAngle = 60;
  s.gravityModifier = 1;
  s.drag = 1.5f;
  s.stretch = 0.035f;
  s.glow = 1;
  s.fadeOutFrom = 0.5f;
  s.collideWithFloor = true;
  s.floorY = floorY;
  sparks = &s;

  // A puff of the struck surface's dust.
  ParticleSystem& d = Pool(self, "Dust", 80);
  d.startSize = 0.35f;
  d.sizeJitter = 0.3f;
  d.startLifetime = 0.6f;
  d.lifetimeJitter = 0.3f;
  d.startSpeed = 1.2f;
  d.shapeAngle = 40;
  d.drag = 3;
  d.endSizeFactor = 2.5f;
  d.fadeIn = 0.1f;
  dust = &d;

  // Chips of the surface and, bigger, a wreck's flying parts: hard tumbling chunks that fall,
  // settle on the street and fade.
  ParticleSystem& c = Pool(self, "Chunks", 200);
  c.solid = true;
  c.startSize = 0.08f;
  c.sizeJitter = 0.5f;
  c.startLifetime = 1.6f;
  c.lifetimeJitter = 0.3f;
  c.startSpeed = 4;
  c.speedJitter = 0.5f;
  c.shapeAngle = 50;
  c.gravityModifier = 1;
  c.colorJitter = 0.25f;
  c.spinSpeed = 720;
  c.fadeOutFrom = 0.7f;
  c.collideWithFloor = true;
  c.floorY = floorY;
  c.bounce = 0.25f;
  chunks = &c;

  // The first instant of a blast: a white-hot ball of light.
  ParticleSystem& f = Pool(self, "Flash", 12);
  f.startColor = Color::Hex(0xfff2c4);
  f.startSize = 5;
  f.startLifetime = 0.2f;
  f.startSpeed = 0;
  f.endSizeFactor = 1.6f;
  f.glow = 1;
  flash = &f;

  // Fire: glowing puffs that rise, swell and cool from yellow to a dull red.
  ParticleSystem& fi = Pool(self, "Fire", 240);
  fi.startColor = Color::Hex(0xffc04a);
  fi.colorOverLifetime = true;
  fi.endColor = Color::Hex(0x8a1d08, 0.6f);
  fi.startSize = 1.3f;
  fi.sizeJitter = 0.4f;
  fi.startLifetime = 0.8f;
  fi.lifetimeJitter = 0.35f;
  fi.startSpeed = 5;
  fi.speedJitter = 0.6f;
  fi.shapeAngle = 80;
  fi.shapeRadius = 0.6f;
  fi.gravityModifier = -0.25f;
  fi.drag = 2.5f;
  fi.endSizeFactor = 2;
  fi.glow = 0.85f;
  fire = &fi;

  // Smoke: dark, soft and slow; it lingers and drifts up over the wreck.
  ParticleSystem& sm = Pool(self, "Smoke", 90);
  sm.startColor = Color::Hex(0x2b2927, 0.85f);
  sm.colorOverLifetime = true;
  sm.endColor = Color::Hex(0x5e5a56, 0.45f);
  sm.colorJitter = 0.2f;
  sm.startSize = 1.6f;
  sm.sizeJitter = 0.3f;
  sm.startLifetime = 6;
  sm.lifetimeJitter = 0.3f;
  sm.startSpeed = 2.5f;
  sm.speedJitter = 0.5f;
  sm.shapeAngle = 35;
  sm.shapeRadius = 0.8f;
  sm.gravityModifier = -0.04f;
  sm.drag = 0.7f;
  sm.endSizeFactor = 2.2f;
  sm.fadeIn = 0.12f;
  sm.fadeOutFrom = 0.45f;
  smoke = &sm;

  // Enemy tracer rounds: thin, hot streaks, each launched to die where its shot ends.
  ParticleSystem& t = Pool(self, "Tracers", 48);
  t.startColor = Color::Hex(0xfff0b8);
  t.startSize = 0.12f;
  t.stretch = 0.015f;
  t.glow = 1;
  t.fadeOutFrom = 1;
  tracers = &t;

  // The flash at an enemy muzzle, one short-lived glowing puff a round.
  ParticleSystem& m = Pool(self, "MuzzleFlashes", 24);
  m.startColor = Color::Hex(0xffc25a);
  m.startSize = 0.7f;
  m.sizeJitter = 0.3f;
  m.startLifetime = 0.06f;
  m.startSpeed = 0;
  m.endSizeFactor = 0.5f;
  m.glow = 1;
  m.fadeOutFrom = 0.4f;
  muzzleFlashes = &m;

  // The burnt patches the wrecks leave, made once and handed on with the wreck fires.
  auto mesh = Mesh::Cylinder(kScorchRadius, 0.02f, 14);
  for (WreckFire& w : wrecks_) {
    GameObject& patch = self.world().CreateGameObject("Scorch", &self.transform());
    auto& r = patch.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.material = Material::Create(Color::Hex(0x26221f));
    patch.SetActive(false);
    w.scorch = &patch;
  }
}

void ImpactEffects::Hit(const Vector3& point, const Vector3& normal, GameObject* what) {
  const Vector3 out = normal.sqrMagnitude() > 1e-6f ? normal.normalized() : Vector3::up();
  const Vector3 at = point + out * 0.05f;
  const ShootableBox* target = what ? what->GetComponent<ShootableBox>() : nullptr;
  if (target && what->GetComponent<Soldier>()) {
    // People do not spark.
    if (ParticleSystem* d = dust.get()) d->EmitAt(at, out, 3, kBlood, 0.7f);
    if (ParticleSystem* c = chunks.get()) c->EmitAt(at, out, 3, kBlood, 0.6f);
    return;
  }
  const Color surface = SurfaceColor(what);
  if (ParticleSystem* s = sparks.get()) s->EmitAt(at, out, 10);
  if (ParticleSystem* d = dust.get()) d->EmitAt(at, out, 2, Lighter(surface, 0.35f));
  if (ParticleSystem* c = chunks.get()) c->EmitAt(at, out, 4, surface);
}

void ImpactEffects::SetGround(GroundHeight height, float highest) {
  groundHeight_ = height;
  for (ParticleSystem* p : {sparks.get(), chunks.get()}) {
    if (!p) continue;
    p->floorHeight = height;  // a null pointer leaves it empty
    p->floorHeightMax = highest;
  }
}

float ImpactEffects::GroundAt(float x, float z) const { return groundHeight_ ? groundHeight_(x, z) : floorY; }

void ImpactEffects::Tracer(const Vector3& muzzle, const Vector3& end) {
  const Vector3 path = end - muzzle;
  const float length = path.magnitude();
  if (length < 0.01f) return;
  const Vector3 dir = path / length;
  if (ParticleSystem* m = muzzleFlashes.get()) m->EmitAt(muzzle + dir * 0.15f, dir, 1);
  ParticleSystem* t = tracers.get();
  if (!t) return;
  // The streak is drawn centred on its particle: it leaves with its tail at the muzzle and
  // goes out as its head reaches the end; a shot shorter than a streak still shows a frame.
  constexpr float kFrameSeconds = 0.02f;
  const float streak = std::min(length, t->startSize + kTracerSpeed * t->stretch);
  t->Launch(muzzle + dir * (streak / 2), dir * kTracerSpeed, std::max((length - streak) / kTracerSpeed, kFrameSeconds));
}

void ImpactEffects::Blast(const Vector3& at) {
  // A wreck hit again restarts its blast effect each time: one fireball is enough, the later
  // shots only throw sparks.
  const double now = Time::time();
  const bool again = lastBlastTime_ >= 0 && now - lastBlastTime_ < kReblastSeconds &&
                     Vector3::Distance(at, lastBlastAt_) < kReblastMetres;
  const Vector3 up = Vector3::up();
  if (again) {
    if (ParticleSystem* s = sparks.get()) s->EmitAt(at + up, up, 8);
    return;
  }
  lastBlastTime_ = now;
  lastBlastAt_ = at;
  if (ParticleSystem* f = flash.get()) f->EmitAt(at + up, up, 1);
  if (ParticleSystem* f = fire.get()) f->EmitAt(at + up * 0.8f, up, 32, std::nullopt, 1.2f);
  if (ParticleSystem* s = sparks.get()) s->EmitAt(at + up, up, 24, std::nullopt, 1.3f);
  if (ParticleSystem* c = chunks.get()) c->EmitAt(at + up, up, 18, kBurnt, 2.6f);
  if (ParticleSystem* s = smoke.get()) s->EmitAt(at + up * 1.5f, up, 10);
}

ImpactEffects::WreckFire& ImpactEffects::FreeWreck() {
  auto free = std::find_if(wrecks_.begin(), wrecks_.end(), [](const WreckFire& w) { return w.age < 0; });
  if (free != wrecks_.end()) return *free;
  // All burning: the oldest hands its fire on.
  return *std::max_element(wrecks_.begin(), wrecks_.end(), [](const WreckFire& a, const WreckFire& b) { return a.age < b.age; });
}

void ImpactEffects::Wreck(GameObject& target) {
  for (const WreckFire& w : wrecks_)
    if (w.age >= 0 && w.follow.get() == &target) return;  // already burning: a re-hit changes nothing
  // Pieces of its paint fly off before it burns.
  if (ParticleSystem* c = chunks.get())
    c->EmitAt(target.transform().position() + Vector3::up(), Vector3::up(), 12, SurfaceColor(&target), 2.2f);
  // Burnt: every opaque part darkened, its lamps out. Copies, so no other car that shares a
  // material turns dark with it.
  for (MeshRenderer* r : target.GetComponentsInChildren<MeshRenderer>(true)) {
    if (!r->material || r->material->transparent) continue;
    auto burnt = std::make_shared<Material>(*r->material);
    burnt->color = Color::Lerp(r->material->color, kBurnt, 0.8f);
    burnt->color.a = r->material->color.a;
    burnt->emissionColor = Color::black();
    r->material = std::move(burnt);
  }
  WreckFire& w = FreeWreck();
  w.follow = &target;
  w.at = target.transform().position();
  w.age = 0;
  w.smokeCarry = w.fireCarry = 0;
  if (GameObject* patch = w.scorch.get()) patch->SetActive(false);
}

int ImpactEffects::wreckCount() const {
  return static_cast<int>(std::count_if(wrecks_.begin(), wrecks_.end(), [](const WreckFire& w) { return w.age >= 0; }));
}

void ImpactEffects::Update() {
  const float dt = Time::deltaTime();
  if (dt <= 0) return;
  for (ParticleSystem* p : {sparks.get(), chunks.get()})
    if (p) p->floorY = floorY;
  const Vector3 up = Vector3::up();
  for (WreckFire& w : wrecks_) {
    if (w.age < 0) continue;
    w.age += dt;
    // Follow the wreck while it is in the level (a helicopter falls); then stay where it went.
    GameObject* body = w.follow.get();
    const bool present = body && body->activeInHierarchy();
    if (present) w.at = body->transform().position();
    GameObject* patch = w.scorch.get();
    if (patch && !patch->activeSelf() && (!present || w.at.y - floorY < 3)) {
      patch->transform().setPosition({w.at.x, GroundAt(w.at.x, w.at.z) + 0.02f, w.at.z});
      patch->SetActive(true);
    }
    // Flames die down over the first seconds; thin smoke keeps rising after.
    const float heat = Mathf::Clamp01(1.0f - w.age / kWreckFireSeconds);
    w.fireCarry += dt * 10.0f * heat;
    w.smokeCarry += dt * (1.2f + 2.8f * heat);
    const Vector3 base = Vector3{w.at.x, std::max(w.at.y, floorY), w.at.z} + up * 0.8f;
    if (ParticleSystem* f = fire.get(); f && w.fireCarry >= 1) {
      f->EmitAt(base, up, static_cast<int>(w.fireCarry), std::nullopt, 0.45f);
    }
    if (ParticleSystem* s = smoke.get(); s && w.smokeCarry >= 1) {
      s->EmitAt(base + up * 0.6f, up, static_cast<int>(w.smokeCarry), std::nullopt, 0.75f);
    }
    w.fireCarry -= static_cast<float>(static_cast<int>(w.fireCarry));
    w.smokeCarry -= static_cast<float>(static_cast<int>(w.smokeCarry));
  }
}

void ImpactEffects::Reflect(Reflector<ImpactEffects>& r) {
  r.Field("floorY", &ImpactEffects::floorY)
      .Property("wreckCount", &ImpactEffects::wreckCount);
}

KESTREL_REGISTER(ImpactEffects)

}  // namespace kestrel
