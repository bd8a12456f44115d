#include <gtest/gtest.h>

#include <algorithm>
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

// A vsynced window: a frame that keeps up shows 1/60 s, one that misses shows 1/30 s, so the
// frame length never says how much room is left.
TEST(AdaptiveResolution, AVsyncedWindowKeeps60AtAlmostEveryFrameAndSeldomTriesLarger) {
  AdaptiveResolution a(1.0f, 0.5f);
  // Two software-GL threads: 24 ms a frame at full size, 16.1 ms at 0.75, 17.5 ms at 0.8.
  auto drawing = [](float s) { return 0.006 + 0.018 * s * s; };
  auto shown = [&](float s) { return drawing(s) <= 1.0 / 60 ? 1.0 / 60 : 2.0 / 60; };
  Play(a, 10, shown);
  // Two minutes on: each try of a size too big costs about half a second of missed frames,
  // and the tries thin out.
  double missed = 0, total = 0;
  float smallest = 1;
  for (double t = 0; t < 120;) {
    const double dt = shown(a.scale());
    if (dt > 1.0 / 55) missed += dt;
    total += dt;
    t += dt;
    smallest = std::min(smallest, a.Update(dt));
  }
  EXPECT_LT(missed / total, 0.04) << "seconds at 30 fps: " << missed;
  EXPECT_GT(smallest, 0.69f) << "never much smaller than it needs";
}
