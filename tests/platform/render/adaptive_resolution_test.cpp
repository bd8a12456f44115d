#include <gtest/gtest.h>

#include <functional>

#include "platform/render/adaptive_resolution.h"

using namespace kestrel;

namespace {
// Plays `seconds` of frames on a machine whose frame length depends on the drawn size.
float Play(AdaptiveResolution& a, double seconds, const std::function<double(float)>& frame) {
  for (double t = 0; t < seconds;) {
    const double dt = frame(a.scale());
    t += dt;
    a.Update(dt);
  }
  return a.scale();
}
}  // namespace

TEST(AdaptiveResolution, ShrinksOnASlowMachineAndGrowsBackWhenItIsQuick) {
  AdaptiveResolution a(1.0f, 0.5f);
  // Few cores: 48 ms a frame at full size, most of it filling pixels.
  auto slow = [](float s) { return 0.008 + 0.040 * s * s; };
  const float shrunk = Play(a, 10, slow);
  EXPECT_LT(shrunk, 0.75f);
  EXPECT_GE(shrunk, 0.5f);
  EXPECT_LE(slow(shrunk), AdaptiveResolution::kSlowFrame + 0.004) << "drawn small enough to keep up";

  // Far too slow at any size: it stops at the smallest size.
  auto hopeless = [](float) { return 0.1; };
  EXPECT_FLOAT_EQ(Play(a, 10, hopeless), 0.5f);

  // The load goes away: back to full size, a step every few seconds.
  auto quick = [](float s) { return 0.004 + 0.008 * s * s; };
  EXPECT_LT(Play(a, 3, quick), 0.6f) << "grows back slowly";
  EXPECT_FLOAT_EQ(Play(a, 60, quick), 1.0f);
}

TEST(AdaptiveResolution, HitchesAndTheUsersCeilingAreRespected) {
  AdaptiveResolution a(0.8f, 0.5f);  // the player asked for 0.8 at most
  EXPECT_FLOAT_EQ(a.scale(), 0.8f);
  for (int i = 0; i < 20; ++i) a.Update(1.5);  // a level loading, not slow drawing
  EXPECT_FLOAT_EQ(a.scale(), 0.8f);
  auto quick = [](float) { return 1.0 / 60; };
  EXPECT_FLOAT_EQ(Play(a, 30, quick), 0.8f) << "never above the ceiling";
}
