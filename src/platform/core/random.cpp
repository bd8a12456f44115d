/*
 * Draws every value from one shared engine with a fixed initial seed, so results depend on the
 * seed and the order of calls.
 */
#include "platform/core/random.h"

#include <random>

namespace kestrel::Random {

namespace {
std::mt19937_64& Engine() {
  static std::mt19937_64 e{0x6b657374u};
  return e;
}
}  // namespace

void InitState(uint64_t seed) { Engine().seed(seed); }

float value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Engine()); }

float Range(float min, float max) {
  if (max < min) std::swap(min, max);
  return min + (max - min) * value();
}

int Range(int min, int maxExclusive) {
  // An empty range returns min without advancing the engine.
  if (maxExclusive <= min) return min;
  return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Engine());
}

Vector3 insideUnitSphere() {
  while (true) {
    Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    // Rejecting points outside the sphere keeps the distribution even; about 52% of the cube's
    // volume is accepted.
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector2 insideUnitCircle() {
  while (true) {
    Vector2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

}  // namespace kestrel::Random
