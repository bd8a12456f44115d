#pragma once
// The level's shared hit and blast effects. A handful of pooled particle systems (made as
// children when the object wakes) take every burst: sparks, dust and chunks where a bullet
// lands; tracer streaks and muzzle flashes of enemy fire; flash, fire, flying debris and smoke
// where something blows up. A wreck is darkened and keeps a small fire, then smoke, over the
// place it burnt (a few at a time, the oldest handed on), until the level's scene goes.
// Nothing here touches gameplay.
#include <array>

#include "platform/core/field_registry.h"
#include "platform/core/math.h"

namespace kestrel {

class MeshRenderer;
class ParticleSystem;

class ImpactEffects : public Component {
  KESTREL_COMPONENT(ImpactEffects)
 public:
  static inline Ref<ImpactEffects> instance;

  Ref<ParticleSystem> sparks, dust, chunks, flash, fire, smoke, tracers, muzzleFlashes;
  float floorY = 0;  // where debris lands and scorch marks lie: the level's street

  // The height of the ground under (x, z) where it is not flat (kerbs, pavements), never more
  // than `highest`; sparks and chunks come to rest on it. Null: floorY everywhere.
  using GroundHeight = float (*)(float x, float z);
  void SetGround(GroundHeight height, float highest);
  // Where debris comes to rest under (x, z).
  float GroundAt(float x, float z) const;

  // Tracer rounds fly this fast, metres a second: a few frames from muzzle to target.
  static constexpr float kTracerSpeed = 240;

  static constexpr int kMaxWrecks = 6;
  static constexpr float kWreckFireSeconds = 12;  // flames die down; the smoke goes on
  // A blast this soon and this near the last one is the same wreck hit again.
  static constexpr double kReblastSeconds = 1.0;
  static constexpr float kReblastMetres = 4;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // A bullet landed at `point` on a surface facing `normal`; `what` is the object it hit.
  void Hit(const Vector3& point, const Vector3& normal, GameObject* what);
  // An enemy shot from `muzzle` that ends at `end` (where it struck, or its reach): a bright
  // streak that flies there and a flash at the muzzle.
  void Tracer(const Vector3& muzzle, const Vector3& end);
  // An explosion at `at`: flash, fire, debris thrown out, smoke.
  void Blast(const Vector3& at);
  // `target` is destroyed: burnt dark (once) and given a lingering fire that follows it while
  // it stays in the level and keeps smoking where it was after.
  void Wreck(GameObject& target);

  // Wrecks now smoking (at most kMaxWrecks).
  int wreckCount() const;
  static void Reflect(Reflector<ImpactEffects>& r);

 private:
  struct WreckFire {
    Ref<GameObject> follow;
    Vector3 at;
    float age = -1;  // < 0: free
    float smokeCarry = 0, fireCarry = 0;
    Ref<GameObject> scorch;
  };
  void Build();
  WreckFire& FreeWreck();
  std::array<WreckFire, kMaxWrecks> wrecks_;
  GroundHeight groundHeight_ = nullptr;
  double lastBlastTime_ = -1;
  Vector3 lastBlastAt_;
};

}  // namespace kestrel
