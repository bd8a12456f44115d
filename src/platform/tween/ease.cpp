/*
 * Turns linear progress into eased progress with one closed formula per curve and keeps no state.
 * Evaluate expects t in [0, 1] and does not clamp it; spring gives NaN above 1, because pow then
 * gets a negative base. The back, elastic and spring curves leave [0, 1] on the way, so a caller
 * that clamps the result loses their overshoot.
 */
#include "platform/tween/ease.h"

#include <cmath>

#include "platform/core/math.h"

namespace kestrel {

namespace {
constexpr float kPi = Mathf::PI;
// Overshoot of the back easings (about 10 %).
constexpr float kBack = 1.70158f;
// Scales the punch curve so its first peak reads 1.
constexpr float kPunchScale = 1.5059f;

// Four parabolas that meet at 1. 7.5625 is 2.75 squared, so the first reaches 1 at t = 1/2.75, and
// the second starts there at 0.25 + 0.75 = 1.
float OutBounce(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease e, float t) {
  switch (e) {
    case Ease::easeInQuad: return t * t;
    case Ease::easeOutQuad: return -t * (t - 2);
    case Ease::easeInOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::easeInCubic: return t * t * t;
    case Ease::easeOutCubic: {
      float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::easeInOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      float u = 2 * t - 2;
      return 0.5f * u * u * u + 1;
    }
    case Ease::easeInSine: return 1 - std::cos(t * kPi / 2);
    case Ease::easeOutSine: return std::sin(t * kPi / 2);
    case Ease::easeInOutSine: return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::easeInBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::easeOutBack: {
      float u = t - 1;
      return u * u * ((kBack + 1) * u + kBack) + 1;
    }
    case Ease::easeInOutBack: {
      float s = kBack * 1.525f;
      float u = t * 2;
      // Both halves give 0.5 at u = 1, so the curve has no jump in the middle.
      if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
      u -= 2;
      return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    case Ease::easeOutBounce: return OutBounce(t);
    case Ease::easeOutElastic: {
      if (t <= 0) return 0;
      // The formula alone would end near 1.0005; this lands exactly on the target.
      if (t >= 1) return 1;
      constexpr float p = 0.3f;
      return std::pow(2.0f, -10 * t) * std::sin((t - p / 4) * (2 * kPi) / p) + 1;
    }
    case Ease::linear: return t;
    case Ease::spring:
      return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) * (1 + 1.2f * (1 - t));
    case Ease::punch:
      if (t <= 0 || t >= 1) return 0;
      return kPunchScale * std::sin(4.5f * kPi * t) * (1 - t) * std::exp(-3 * t);
  }
  return t;
}

}  // namespace kestrel
