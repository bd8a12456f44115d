// Timings of the fader: once or looping, its waits on game time and its fades on the real clock.
#include "level/cross_fade.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"

namespace kestrel {
namespace {

class CrossFadeTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;
  void TearDown() override { Time::setTimeScale(1); }
  GameObject& Make(const char* name) { return world.CreateGameObject(name); }
  void Seconds(double s) {
    for (long i = std::lround(s / kFrame); i > 0; --i) world.Step(kFrame);
  }
  World world;
};

TEST_F(CrossFadeTest, CrossFadeOnceOrLooping) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop);
    GameObject& go = Make("Fade");
    go.SetActive(false);
    auto& img = go.AddComponent<Image>();
    auto& fade = go.AddComponent<CrossFade>();
    fade.loop = loop;
    fade.delayTime = 0.2f;
    go.SetActive(true);
    EXPECT_EQ(img.color.a, 0);
    Seconds(0.2 + 0.5);
    EXPECT_NEAR(img.color.a, 1, 0.01f);
    Seconds(0.5);
    EXPECT_NEAR(img.color.a, loop ? 0 : 1, 0.01f);
    Seconds(0.5);
    EXPECT_NEAR(img.color.a, 1, 0.01f);
    world.DestroyImmediate(go);
  }
}

// The waits between the steps are delayed calls on game time: paused, a fader waits; a fade
// already under way finishes on the real clock.
TEST_F(CrossFadeTest, CrossFadeWaitsOnGameTimeButFadesWhilePaused) {
  GameObject& go = Make("Fade");
  go.SetActive(false);
  auto& img = go.AddComponent<Image>();
  auto& fade = go.AddComponent<CrossFade>();
  fade.loop = true;
  fade.delayTime = 0.2f;
  Time::setTimeScale(0);
  go.SetActive(true);
  Seconds(1.5);
  EXPECT_EQ(img.color.a, 0) << "the first fade-in waits for game time";
  Time::setTimeScale(1);
  Seconds(0.2 + 0.4);  // the fade-in is under way, the fade-out due at 0.7 s of game time
  EXPECT_GT(img.color.a, 0.5f);
  Time::setTimeScale(0);
  Seconds(1.5);
  EXPECT_NEAR(img.color.a, 1, 0.01f) << "the fade-in finishes; the loop's next step waits while paused";
  fade.FadeOutEnd();
  Seconds(0.5);
  EXPECT_NEAR(img.color.a, 0, 0.01f) << "a fade itself runs on the real clock";
  Time::setTimeScale(1);
  world.DestroyImmediate(go);
}

}  // namespace
}  // namespace kestrel
