#pragma once
// One seeded generator for the whole game; `--seed N` makes a run repeatable.
#include <cstdint>

#include "platform/core/math.h"

namespace kestrel::Random {

void InitState(uint64_t seed);
// In [0, 1].
float value();
// Floats: min and max inclusive. Ints: max exclusive.
float Range(float min, float max);
int Range(int min, int maxExclusive);
Vector3 insideUnitSphere();
Vector2 insideUnitCircle();

}  // namespace kestrel::Random
