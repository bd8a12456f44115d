/*
 * Spawns, moves and ages particles in world space and works out the quad each is drawn with.
 * Update hands the frame time to Simulate, which steps the living, removes the expired and then
 * emits. Emit and EmitAt create particles through Spawn, with its random spread, while Launch sets
 * exact values; both routes get storage from Slot, which enforces maxParticles. Quad derives the
 * look from a particle's age and changes nothing, so it can be called for several cameras.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/active_list.h"
#include "platform/core/field_registry.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace kestrel {

namespace {
constexpr float kGravity = -9.81f;

// A value of 2 with fraction 0.25 lands between 1.5 and 2.5. A fraction above 1 can turn the sign,
// which is why Spawn puts a floor under size and lifetime.
float Jitter(float value, float fraction) {
  return fraction > 0 ? value * (1.0f + fraction * Random::Range(-1.0f, 1.0f)) : value;
}

// A direction inside a cone of `halfAngleDeg` round +Z, spread evenly over the cap (so wide
// cones up to a full sphere do not bunch at the rim or the axis).
Vector3 InCone(float halfAngleDeg) {
  const float cosMax = std::cos(Mathf::Clamp(halfAngleDeg, 0.0f, 180.0f) * Mathf::Deg2Rad);
  // Equal steps in z cut equal areas from a sphere, so a uniform z gives the even spread: 90
  // degrees draws from 0 to 1, 180 from -1 to 1.
  const float z = Random::Range(cosMax, 1.0f);
  // The max keeps rounding from handing sqrt a negative number.
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  const float phi = Random::Range(0.0f, 2.0f * Mathf::PI);
  return {r * std::cos(phi), r * std::sin(phi), z};
}

// Alpha over a life: up over the first `in`, flat, then down from `outFrom` to the end.
float Fade(float t, float in, float outFrom) {
  // With in = 0.2 and outFrom = 0.6, t = 0.1 gives 0.5, t = 0.4 gives 1 and t = 0.8 gives 0.5.
  // Where the two ramps overlap, the lower one wins.
  float a = 1;
  if (in > 0 && t < in) a = t / in;
  if (t > outFrom) a = std::min(a, (1.0f - t) / std::max(1.0f - outFrom, 0.0001f));
  return Mathf::Clamp01(a);
}
}  // namespace

void ParticleSystem::OnEnable() {
  ActiveList<ParticleSystem>::Add(this);
  // Re-activating an effect object restarts it, as hit sparks rely on.
  if (playOnAwake) {
    Clear();
    Play();
  }
}

void ParticleSystem::OnDisable() { ActiveList<ParticleSystem>::Remove(this); }
ParticleSystem::~ParticleSystem() { ActiveList<ParticleSystem>::Remove(this); }

void ParticleSystem::Play() {
  // A call while already playing leaves the cycle clock and the owed fraction alone.
  if (!playing_) {
    playing_ = true;
    cycleTime_ = 0;
    emitCarry_ = 0;
  }
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() {
  particles_.clear();
  emitCarry_ = 0;
}

void ParticleSystem::Emit(int count) {
  const Vector3 origin = transform().position();
  const Quaternion frame = transform().rotation();
  for (int i = 0; i < count; ++i) Spawn(origin, frame, startColor, 1);
}

void ParticleSystem::EmitAt(const Vector3& position, const Vector3& direction, int count, std::optional<Color> color,
                            float scale) {
  // A direction too short to normalise throws the burst straight up.
  const Vector3 forward = direction.sqrMagnitude() > 1e-8f ? direction.normalized() : Vector3::up();
  // LookRotation needs an up that is not along the direction.
  const Vector3 up = std::abs(forward.y) > 0.99f ? Vector3::forward() : Vector3::up();
  const Quaternion frame = Quaternion::LookRotation(forward, up);
  for (int i = 0; i < count; ++i) Spawn(position, frame, color.value_or(startColor), scale);
}

void ParticleSystem::Launch(const Vector3& position, const Vector3& velocity, float lifetime, std::optional<Color> color) {
  // Age and spin are not set here: Slot hands out a particle at its defaults, also when it reuses
  // one.
  Particle* p = Slot();
  if (!p) return;
  p->position = position;
  p->velocity = velocity;
  p->color = color.value_or(startColor);
  p->size = startSize;
  // The floor keeps the age / lifetime divisions in Slot and Quad away from zero.
  p->lifetime = std::max(0.001f, lifetime);
}

Particle* ParticleSystem::Slot() {
  if (static_cast<int>(particles_.size()) < maxParticles) {
    // The whole pool at once, so a busy effect never reallocates mid-fight.
    if (particles_.capacity() < static_cast<size_t>(maxParticles)) particles_.reserve(static_cast<size_t>(maxParticles));
    return &particles_.emplace_back();
  }
  // A null result means the pool is full and nothing may be replaced; Spawn and Launch then drop
  // the new particle.
  if (!recycleOldest || particles_.empty()) return nullptr;
  // Oldest means the largest share of life used, not the most seconds: 1 s of 2 s goes before 3 s
  // of 10 s.
  auto oldest = std::max_element(particles_.begin(), particles_.end(), [](const Particle& a, const Particle& b) {
    return a.age / a.lifetime < b.age / b.lifetime;
  });
  *oldest = Particle{};
  return &*oldest;
}

void ParticleSystem::Spawn(const Vector3& origin, const Quaternion& frame, const Color& color, float scale) {
  Particle* p = Slot();
  if (!p) return;
  p->position = origin;
  // The start ball grows with scale as well, so a scaled burst keeps its proportions.
  if (shapeRadius > 0) p->position += Random::insideUnitSphere() * (shapeRadius * scale);
  p->velocity = frame * InCone(shapeAngle) * (Jitter(startSpeed, speedJitter) * scale);
  Color c = color;
  if (colorJitter > 0) {
    // One factor for all three channels changes the brightness and keeps the hue; alpha is
    // untouched.
    const float shade = Jitter(1.0f, colorJitter);
    c = {c.r * shade, c.g * shade, c.b * shade, c.a};
  }
  p->color = c;
  p->size = std::max(0.0f, Jitter(startSize, sizeJitter) * scale);
  p->lifetime = std::max(0.001f, Jitter(startLifetime, lifetimeJitter));
  if (solid && spinSpeed != 0) {
    p->spin = Random::Range(0.0f, 2.0f * Mathf::PI);
    p->spinSpeed = Random::Range(-spinSpeed, spinSpeed) * Mathf::Deg2Rad;
  }
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
  // A zero step, as when time stands still, neither ages nor emits.
  if (dt <= 0) return;
  // Dividing keeps the factor between 0 and 1 however long the step: drag 2 over 0.5 s halves the
  // speed, and a long frame cannot reverse the motion.
  const float damp = drag > 0 ? 1.0f / (1.0f + drag * dt) : 1.0f;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y += kGravity * gravityModifier * dt;
    p.velocity = p.velocity * damp;
    p.position += p.velocity * dt;
    p.spin += p.spinSpeed * dt;
    if (!collideWithFloor) continue;
    const float floor = floorHeight && p.position.y < floorHeightMax ? floorHeight(p.position.x, p.position.z) : floorY;
    if (p.position.y < floor) {
      // Back on the surface first, so the next step starts from the floor. Landing at -4 with
      // bounce 0.3 leaves at 1.2 with half the sideways speed; at 1 m/s or slower it stops dead.
      p.position.y = floor;
      // Bounce while there is speed to bounce with; then lie still.
      p.velocity = p.velocity.y < -1.0f ? Vector3{p.velocity.x * 0.5f, -p.velocity.y * bounce, p.velocity.z * 0.5f}
                                        : Vector3{};
      p.spinSpeed *= 0.5f;
      if (p.velocity.sqrMagnitude() == 0) p.spinSpeed = 0;
    }
  }
  // Removal comes before emission, so slots freed in this step can be filled in it, and new
  // particles are first moved in the next step.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  float emitTime = dt;
  if (!loop) {
    // Emission ends exactly at duration: with 5 s, a clock at 4.9 and a step of 0.25, only 0.1 s
    // counts.
    emitTime = std::min(dt, std::max(0.0f, duration - cycleTime_));
    cycleTime_ += dt;
  }
  if (enableEmission && emissionRate > 0) {
    // The fraction is carried over so that low rates still emit: 10 a second at 0.016 s adds 0.16
    // a step, giving the first particle on the seventh and leaving 0.12.
    emitCarry_ += emissionRate * emitTime;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
  }
  // A one-shot effect still counts as playing until its last particle is gone.
  if (!loop && cycleTime_ >= duration && particles_.empty()) playing_ = false;
}

ParticleQuad ParticleSystem::Quad(const Particle& p, const Vector3& camRight, const Vector3& camUp,
                                  const Vector3& camPos) const {
  ParticleQuad q;
  const float t = Mathf::Clamp01(p.age / p.lifetime);
  // Size 1 with endSizeFactor 1.5 has a half-size of 0.625 at mid-life.
  const float half = 0.5f * p.size * Mathf::LerpUnclamped(1.0f, endSizeFactor, t);
  Color c = colorOverLifetime ? Color::Lerp(p.color, endColor, t) : p.color;
  if (colorOverLifetime) c.a = Mathf::Lerp(p.color.a, endColor.a, t);
  // The fades multiply. The camera one below runs from 0 at a distance of one half-size to 1 at
  // three: for half = 0.5, distance 1 gives 0.5.
  c.a *= Fade(t, fadeIn, fadeOutFrom);
  // A puff the camera is inside covers the screen: it thins out before it gets there.
  if (half > 0) c.a *= Mathf::Clamp01((Vector3::Distance(p.position, camPos) - half) / (2.0f * half));
  q.color = c;
  q.glow = Mathf::Clamp01(glow);
  q.solid = solid ? 1.0f : 0.0f;

  Vector3 rx = camRight * half, uy = camUp * half;
  if (stretch > 0) {
    // Long along the motion as seen from the camera, as wide as the particle across it.
    const Vector3 view = (p.position - camPos).normalized();
    // Takes out the motion along the line of sight; a particle flying straight at the camera has
    // nothing left and stays a plain square.
    const Vector3 across = p.velocity - view * Vector3::Dot(p.velocity, view);
    const float speed = across.magnitude();
    if (speed > 1e-3f) {
      const Vector3 along = across / speed;
      // Half-size 0.1 at 20 m/s with stretch 0.05 gives 0.6, a streak of 1.2 m: 1 m of travel plus
      // the particle's own size.
      uy = along * (half + 0.5f * speed * stretch);
      rx = Vector3::Cross(view, along).normalized() * half;
    }
  } else if (p.spin != 0) {
    const float cs = std::cos(p.spin), sn = std::sin(p.spin);
    // Both axes are copied because rx is overwritten before uy is worked out from it.
    const Vector3 r = rx, u = uy;
    rx = r * cs + u * sn;
    uy = u * cs - r * sn;
  }
  q.corners[0] = p.position - rx - uy;
  q.corners[1] = p.position - rx + uy;
  q.corners[2] = p.position + rx + uy;
  q.corners[3] = p.position + rx - uy;
  return q;
}

// Settings not listed here, such as drag and stretch, are not passed to the reflector.
void ParticleSystem::Reflect(Reflector<ParticleSystem>& r) {
  r.Field("emissionRate", &ParticleSystem::emissionRate)
      .Field("enableEmission", &ParticleSystem::enableEmission)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("shapeAngle", &ParticleSystem::shapeAngle)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("loop", &ParticleSystem::loop)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("glow", &ParticleSystem::glow)
      .Property("isPlaying", &ParticleSystem::isPlaying)
      .Property("particleCount", &ParticleSystem::particleCount)
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::Stop)
      .Method("Clear", &ParticleSystem::Clear);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::ParticleSystem)
