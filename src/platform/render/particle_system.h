#pragma once
// Particle effects drawn as camera-facing billboards (dust, smoke, sparks, exhaust).
// Particles live in world space and are simulated on game time in Update, so effects keep
// time headless too. Emission is continuous (emissionRate per second) plus Emit bursts.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kestrel {

struct Particle {
  Vector3 position;
  Vector3 velocity;
  Color color;
  float size = 1;
  float age = 0;
  float lifetime = 1;
};

class ParticleSystem : public Component {
  KESTREL_COMPONENT(ParticleSystem)
 public:
  ~ParticleSystem() override;
  float emissionRate = 10;  // particles a second while playing
  bool enableEmission = true;
  Color startColor = Color::white();
  float startSize = 0.5f;      // metres
  float startLifetime = 2.0f;  // seconds
  float startSpeed = 2.0f;     // metres a second along the object's +Z, spread by shapeAngle
  float shapeAngle = 25.0f;    // cone half-angle, degrees
  float gravityModifier = 0;   // times the world's gravity
  float duration = 5.0f;       // seconds of emission a cycle when not looping
  bool loop = true;
  int maxParticles = 1000;
  bool playOnAwake = true;
  // Size at the end of a particle's life, as a factor of its start size; alpha fades to 0.
  float endSizeFactor = 1.5f;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Play();
  // Stops emitting; living particles run out their lifetime.
  void Stop();
  void Clear();
  void Emit(int count);
  // Advances by `seconds` at once (the Update step, also for tests and warm-up).
  void Simulate(float seconds);
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  static void Reflect(Reflector<ParticleSystem>& r);

 private:
  void Spawn();
  std::vector<Particle> particles_;
  bool playing_ = false;
  float emitCarry_ = 0;  // fractional particles owed
  float cycleTime_ = 0;
};

}  // namespace kestrel
