/*
 * Moves its object by a fresh random offset each frame from a coroutine, one shake at a time,
 * around the rest position captured in Awake.
 */
#include "combat/s_camera_shake.h"

#include "platform/core/random.h"
#include "platform/render/camera.h"

namespace kestrel {

void S_CameraShake::Awake() {
  originalPosition = transform().localPosition();
  _instance = this;
}

void S_CameraShake::Shake(float duration, float amount) {
  if (!Camera::main()) return;
  // A shake stopped here skips its closing reset, but the next one also offsets from
  // originalPosition, so no drift builds up.
  if (shake_.valid()) StopCoroutine(shake_);
  shake_ = StartCoroutine(ShakeRoutine(duration, amount));
}

Routine S_CameraShake::ShakeRoutine(float duration, float amount) {
  const double end = Time::time() + duration;
  while (Time::time() < end) {
    transform().setLocalPosition(originalPosition + Random::insideUnitSphere() * amount);
    co_await NextFrame{};
  }
  transform().setLocalPosition(originalPosition);
}

void S_CameraShake::Reflect(Reflector<S_CameraShake>& r) {
  r.StaticField("_instance", &S_CameraShake::_instance)
      .Field("originalPosition", &S_CameraShake::originalPosition)
      .Method("Shake", &S_CameraShake::Shake);
}

KESTREL_REGISTER(S_CameraShake)

}  // namespace kestrel
