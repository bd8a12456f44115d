#pragma once
// Particle effects drawn as camera-facing billboards (dust, smoke, sparks, fire, debris).
// Particles live in world space and are simulated on game time in Update, so effects keep
// time headless too. Emission is continuous (emissionRate per second) plus Emit bursts; EmitAt
// bursts anywhere without moving the object, so one system serves every hit of a kind.
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kestrel {

struct Particle {
  Vector3 position;
  Vector3 velocity;
  Color color;  // at birth; the look over life is worked out from it (Quad)
  float size = 1;
  float age = 0;
  float lifetime = 1;
  float spin = 0;       // radians, solid chunks only
  float spinSpeed = 0;  // radians a second
};

// One particle as drawn: four corners (in the order of the uv (0,0) (0,1) (1,1) (1,0)),
// its colour now, how much it glows (0 blended over, 1 added light) and whether it is a solid
// chunk (1) or a soft round puff (0).
struct ParticleQuad {
  Vector3 corners[4];
  Color color;
  float glow = 0;
  float solid = 0;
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
  float shapeAngle = 25.0f;    // cone half-angle, degrees; 180 throws in every direction
  float shapeRadius = 0;       // metres: particles start anywhere within this ball
  float gravityModifier = 0;   // times the world's gravity
  float duration = 5.0f;       // seconds of emission a cycle when not looping
  bool loop = true;
  int maxParticles = 1000;
  // When full, a new particle takes the place of the oldest instead of being dropped (pooled
  // effects: the latest hit matters most).
  bool recycleOldest = false;
  bool playOnAwake = true;
  // Size at the end of a particle's life, as a factor of its start size.
  float endSizeFactor = 1.5f;
  // Each particle's start size, lifetime and speed vary by up to this fraction either way.
  float sizeJitter = 0, lifetimeJitter = 0, speedJitter = 0;
  // Brightness varies by up to this fraction either way (debris and fire are not one shade).
  float colorJitter = 0;
  // The colour moves from the start colour (times the particle's own shade) to endColor.
  bool colorOverLifetime = false;
  Color endColor = Color::white();
  // Alpha rises over the first fadeIn of a life and falls from fadeOutFrom to the end
  // (fractions of the lifetime; 0 and 0 fade out over the whole life).
  float fadeIn = 0, fadeOutFrom = 0;
  float drag = 0;  // per second: v <- v / (1 + drag dt)
  // Stretches each quad along its screen motion by this many seconds of travel (streaks).
  float stretch = 0;
  float glow = 0;      // 0 blended over what is behind, 1 added as light (fire, sparks)
  bool solid = false;  // hard square chunks that tumble, for debris
  float spinSpeed = 0; // degrees a second at most, solid chunks
  // Particles stop at floorY: they bounce back up with `bounce` of their speed and slide to
  // rest, so debris settles on the street.
  bool collideWithFloor = false;
  float floorY = 0;
  float bounce = 0.3f;
  // Where the floor is under (x, z) when it is not flat (kerbs, pavements); empty: floorY
  // everywhere. It is asked only for particles below floorHeightMax, the highest it answers.
  std::function<float(float x, float z)> floorHeight;
  float floorHeightMax = 0;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Play();
  // Stops emitting; living particles run out their lifetime.
  void Stop();
  void Clear();
  void Emit(int count);
  // A burst at `position` thrown around `direction` (the cone of shapeAngle), in `color` or
  // the start colour, `scale` times the start size and speed; the object does not move.
  void EmitAt(const Vector3& position, const Vector3& direction, int count, std::optional<Color> color = {},
              float scale = 1);
  // One particle with exactly this start, motion and life, in `color` or the start colour
  // (a tracer that must end where its shot does).
  void Launch(const Vector3& position, const Vector3& velocity, float lifetime, std::optional<Color> color = {});
  // Advances by `seconds` at once (the Update step, also for tests and warm-up).
  void Simulate(float seconds);
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // How `p` is drawn facing a camera at `camPos` whose right and up axes are given.
  ParticleQuad Quad(const Particle& p, const Vector3& camRight, const Vector3& camUp, const Vector3& camPos) const;
  static void Reflect(Reflector<ParticleSystem>& r);

 private:
  void Spawn(const Vector3& origin, const Quaternion& frame, const Color& color, float scale);
  Particle* Slot();
  std::vector<Particle> particles_;
  bool playing_ = false;
  float emitCarry_ = 0;  // fractional particles owed
  float cycleTime_ = 0;
};

}  // namespace kestrel
