/*
 * Steps a world through frames of 0.1 s and checks where tweened objects stand after a given
 * number of them. The fixture gives each tween test a fresh world with one object, and the tests
 * start tweens through the static Tween calls, then read the transform, the tweening state or a
 * completion counter. Expected values come from elapsed time over duration, with linear progress
 * where no ease is set. The ease curves are tested without a world, by evaluating them directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_system.h"

namespace kestrel {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  World world;
  // Must stay declared after world, because members are initialised in declaration order and this
  // one is created from it.
  GameObject& go = world.CreateGameObject("Panel");
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.1);
  }
  float X() const { return go.transform().localPosition().x; }
};

TEST_F(TweenTest, MoveReachesItsEndAndCompletesOnce) {
  int done = 0;
  Tween::MoveLocal(go, {10, 0, 0}, 1.0f).setOnComplete([&] { ++done; });
  EXPECT_TRUE(Tween::IsTweening(go));
  Frames(5);
  // Five frames are 0.5 s of a 1 s move, so linear progress gives 10 * 0.5 = 5.
  EXPECT_NEAR(X(), 5, 1e-4);
  Frames(5);
  EXPECT_FLOAT_EQ(X(), 10);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(Tween::IsTweening(go));
  Frames(3);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTakesTheStartValueLate) {
  Tween::MoveLocalY(go, 100, 1.0f).setDelay(0.5f);
  Frames(3);
  go.transform().setLocalPosition({0, 20, 0});  // moved before the tween starts
  Frames(2);
  EXPECT_FLOAT_EQ(go.transform().localPosition().y, 20);
  Frames(5);
  // The delay used up the first five frames. The start value is the 20 set during the delay, so
  // halfway is 20 + (100 - 20) * 0.5 = 60; a start value taken at creation would give 50.
  EXPECT_NEAR(go.transform().localPosition().y, 60, 1e-3);
  Frames(5);
  EXPECT_FLOAT_EQ(go.transform().localPosition().y, 100);
}

TEST_F(TweenTest, LoopsPingPongAndClamp) {
  struct Case {
    const char* name;
    TweenLoop loop;
    // For ping-pong one count is a cycle of two passes, there and back; for clamp it is a single
    // pass. With two ping-pong cycles, 13 frames are 1.3 s: two full passes, then 0.3 / 0.5 of the
    // third, so the scale is 1 + 0.6 = 1.6. A count of -1 never ends.
    int count;
    int frames;      // of 0.1 s, each pass 0.5 s
    float x;         // scale x afterwards
    bool tweening;
  };
  const Case cases[] = {
      {"ping-pong top", TweenLoop::PingPong, 1, 5, 2.0f, true},
      {"ping-pong back", TweenLoop::PingPong, 1, 10, 1.0f, false},
      {"ping-pong two cycles, halfway", TweenLoop::PingPong, 2, 13, 1.6f, true},
      {"ping-pong for ever", TweenLoop::PingPong, -1, 103, 1.6f, true},
      {"clamp mid second pass", TweenLoop::Clamp, 2, 7, 1.4f, true},
      {"clamp done", TweenLoop::Clamp, 2, 10, 2.0f, false},
  };
  for (const auto& c : cases) {
    GameObject& o = world.CreateGameObject(c.name);
    TweenHandle h = Tween::Scale(o, {2, 2, 2}, 0.5f);
    if (c.loop == TweenLoop::PingPong) h.setLoopPingPong(c.count);
    if (c.loop == TweenLoop::Clamp) h.setLoopClamp(c.count);
    Frames(c.frames);
    EXPECT_NEAR(o.transform().localScale().x, c.x, 1e-3) << c.name;
    EXPECT_EQ(Tween::IsTweening(o), c.tweening) << c.name;
    // All cases share one world, so the unfinished tweens, the endless one included, are ended
    // here.
    Tween::Cancel(o);
  }
}

TEST_F(TweenTest, IgnoringTheTimeScaleRunsWhilePaused) {
  GameObject& paused = world.CreateGameObject("Paused");
  Tween::MoveLocal(go, {1, 0, 0}, 0.5f).setIgnoreTimeScale(true);
  Tween::MoveLocal(paused, {1, 0, 0}, 0.5f);
  Time::setTimeScale(0);
  Frames(5);
  // The time scale is static state, so it is put back before the checks.
  Time::setTimeScale(1);
  EXPECT_FLOAT_EQ(X(), 1);
  EXPECT_FLOAT_EQ(paused.transform().localPosition().x, 0);
  EXPECT_TRUE(Tween::IsTweening(paused));
}

TEST_F(TweenTest, CancelAndDestroyEndTweensWithoutCompletion) {
  int done = 0;
  GameObject& doomed = world.CreateGameObject("Doomed");
  Tween::MoveLocal(go, {10, 0, 0}, 1.0f).setOnComplete([&] { ++done; });
  Tween::Scale(go, {3, 3, 3}, 1.0f).setOnComplete([&] { ++done; });
  Tween::MoveLocal(doomed, {10, 0, 0}, 1.0f).setOnComplete([&] { ++done; });
  Frames(3);
  Tween::Cancel(go);
  EXPECT_FALSE(Tween::IsTweening(go));
  float x = X();
  world.Destroy(doomed);
  // Long enough to pass the 1 s end of all three tweens, so a surviving one would have moved its
  // object or raised the counter.
  Frames(12);
  EXPECT_FLOAT_EQ(X(), x);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(world.GetSystem<TweenSystem>()->count(), 0u);
}

TEST_F(TweenTest, CompletionCanChainTheNextTween) {
  Tween::MoveLocal(go, {1, 0, 0}, 0.2f).setOnComplete([this] { Tween::MoveLocal(go, {0, 0, 0}, 0.2f); });
  Frames(2);
  EXPECT_FLOAT_EQ(X(), 1);
  EXPECT_TRUE(Tween::IsTweening(go));
  Frames(2);
  EXPECT_FLOAT_EQ(X(), 0);
}

// A system that starts a tween from inside its own pass, before any tween system exists.
struct Starter : EngineSystem {
  Ref<GameObject> target;
  bool fired = false;
  void AfterUpdate() override {
    if (fired || !target) return;
    fired = true;
    Tween::MoveLocal(*target, {4, 0, 0}, 0.2f);
  }
};

TEST_F(TweenTest, ASystemCanStartTheFirstTweenDuringItsPass) {
  auto& s = world.AddSystem(std::make_unique<Starter>());
  s.target = Ref<GameObject>(go);
  // The tween needs two frames; the third leaves room for it to start partway through the first.
  Frames(3);
  EXPECT_FLOAT_EQ(X(), 4);
}

TEST_F(TweenTest, RotationTakesTheShortWayRound) {
  go.transform().setLocalEulerAngles({0, 350, 0});
  Tween::RotateLocal(go, {0, 10, 0}, 0.2f);
  Frames(1);
  // Halfway along the 20 degree short way the angle is 0, which may also read as just under 360,
  // hence the comparison by DeltaAngle. The long way round would be at 180.
  EXPECT_NEAR(Mathf::DeltaAngle(0, go.transform().localEulerAngles().y), 0, 1e-2);
  Frames(1);
  EXPECT_NEAR(go.transform().localEulerAngles().y, 10, 1e-2);
}

TEST(Ease, EndsAndShapes) {
  for (const auto& [e, name] : EnumNames<Ease>::values) {
    EXPECT_NEAR(Evaluate(e, 0), 0, 1e-5) << name;
    EXPECT_NEAR(Evaluate(e, 1), e == Ease::punch ? 0.0f : 1.0f, 1e-5) << name;
  }
  struct Point {
    Ease e;
    float t, v;
  };
  const Point points[] = {
      {Ease::linear, 0.25f, 0.25f},       {Ease::easeInQuad, 0.5f, 0.25f},
      {Ease::easeOutQuad, 0.5f, 0.75f},   {Ease::easeOutSine, 0.5f, 0.70711f},
      {Ease::easeOutBack, 0.5f, 1.08770f}, {Ease::easeInBack, 0.5f, -0.08770f},
      {Ease::spring, 0.5f, 1.05102f},     {Ease::spring, 0.25f, 0.66334f},
      {Ease::easeOutCubic, 0.5f, 0.875f}, {Ease::easeOutBounce, 0.5f, 0.765625f},
  };
  for (const auto& p : points) EXPECT_NEAR(Evaluate(p.e, p.t), p.v, 1e-4) << EnumName(p.e) << " at " << p.t;

  // Spring and ease-out-back overshoot the end before settling; punch kicks to 1 and back.
  float springMax = 0, backMax = 0, punchMax = 0;
  for (int i = 0; i <= 1000; ++i) {
    float t = i / 1000.0f;
    springMax = std::max(springMax, Evaluate(Ease::spring, t));
    backMax = std::max(backMax, Evaluate(Ease::easeOutBack, t));
    punchMax = std::max(punchMax, Evaluate(Ease::punch, t));
  }
  EXPECT_NEAR(springMax, 1.0842f, 1e-3);
  EXPECT_NEAR(backMax, 1.0999f, 1e-3);
  EXPECT_NEAR(punchMax, 1.0f, 1e-2);
  // A value-initialised Ease is not linear, unlike the motion of a tween whose ease was never set.
  EXPECT_EQ(Ease{}, Ease::easeInQuad);
}

}  // namespace
}  // namespace kestrel
