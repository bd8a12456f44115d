/*
 * Waits startAfter seconds, then loops a scale tween whose target multiplies the object's current
 * scale, leaving z alone.
 */
#include "menu/ping_pong.h"

namespace kestrel {

void PingPong::OnEnable() { Invoke("TweenIn", startAfter); }

void PingPong::TweenIn() {
  Vector3 s = transform().localScale();
  Tween::Scale(gameObject(), {s.x * X, s.y * Y, s.z}, time).setEase(effectType).setLoopPingPong();
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::PingPong)
