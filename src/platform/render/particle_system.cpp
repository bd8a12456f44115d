#include "platform/render/particle_system.h"

#include "platform/core/field_registry.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/active_list.h"

namespace kestrel {

namespace {
constexpr float kGravity = -9.81f;
}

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
  for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  p.position = transform().position();
  // A random direction inside the cone around the object's forward.
  float spread = std::tan(Mathf::Clamp(shapeAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
  Vector2 disc = Random::insideUnitCircle() * spread;
  Vector3 local = Vector3{disc.x, disc.y, 1.0f}.normalized();
  p.velocity = transform().rotation() * local * startSpeed;
  p.color = startColor;
  p.size = startSize;
  p.lifetime = startLifetime > 0 ? startLifetime : 0.001f;
  particles_.push_back(p);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y += kGravity * gravityModifier * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  float emitTime = dt;
  if (!loop) {
    emitTime = std::min(dt, std::max(0.0f, duration - cycleTime_));
    cycleTime_ += dt;
  }
  if (enableEmission && emissionRate > 0) {
    emitCarry_ += emissionRate * emitTime;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
  }
  if (!loop && cycleTime_ >= duration && particles_.empty()) playing_ = false;
}

void ParticleSystem::Reflect(Reflector<ParticleSystem>& r) {
  r.Field("emissionRate", &ParticleSystem::emissionRate)
      .Field("enableEmission", &ParticleSystem::enableEmission)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("loop", &ParticleSystem::loop)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Property("isPlaying", &ParticleSystem::isPlaying)
      .Property("particleCount", &ParticleSystem::particleCount)
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::Stop)
      .Method("Clear", &ParticleSystem::Clear);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::ParticleSystem)
