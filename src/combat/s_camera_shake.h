#pragma once
// Shakes its object (a camera) for a while: every frame a random offset inside a sphere
// around the local position it had when created, then back to that position.
#include "platform/core/field_registry.h"

namespace kestrel {

class S_CameraShake : public Component {
  KESTREL_COMPONENT(S_CameraShake)
 public:
  static inline Ref<S_CameraShake> _instance;

  Vector3 originalPosition;  // local position at creation

  void Awake() override;
  // `duration` seconds of shaking within `amount` metres; nothing without a main camera.
  void Shake(float duration, float amount);
  bool shaking() const { return !shake_.finished(); }

  static void Reflect(Reflector<S_CameraShake>& r);

 private:
  Routine ShakeRoutine(float duration, float amount);
  RoutineHandle shake_;
};

}  // namespace kestrel
