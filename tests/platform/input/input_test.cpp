/*
 * Checks how raw input events turn into the per-frame state that game code polls. Each fixture
 * test queues events through InputFeed, runs the World for one 0.1 s frame, then reads the result
 * from Input. The step in between matters: phases, key edges and smoothed values are checked as
 * they stand after a frame, so the number of frames is part of each expectation. The last test
 * needs no world and checks the key name tables alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_system.h"

namespace kestrel {
namespace {

// The expected numbers depend on this length: an axis moving at 3 units/s gains 0.3 a frame, and a
// full lean of 0.3 s takes three frames.
constexpr double kFrame = 0.1;

class InputTest : public ::testing::Test {
 protected:
  World world;
  void Frame() { world.Step(kFrame); }
  // Gives null when the finger has no touch in the current frame. The result points into the touch
  // list, so the tests look it up again after every Frame.
  const Touch* Find(int id) {
    for (const auto& t : Input::touches())
      if (t.fingerId == id) return &t;
    return nullptr;
  }
};

TEST_F(InputTest, TouchPhasesFollowTheFingerAcrossFrames) {
  InputFeed::Touch(3, TouchPhase::Began, 100, 200);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2{});

  Frame();
  // No event was fed for this frame; a finger that stays down without news turns Stationary.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

  InputFeed::Touch(3, TouchPhase::Moved, 110, 205);
  // Two moves in one frame merge: the delta runs from the last frame's (100, 200) to (130, 215),
  // giving (30, 15) and not the (20, 10) of the second move.
  InputFeed::Touch(3, TouchPhase::Moved, 130, 215);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{130, 215}));
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{30, 15}));

  InputFeed::Touch(3, TouchPhase::Ended, 130, 215);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ATapWithinOneFrameIsSeenDownThenUp) {
  // Press and release are both queued before one frame. The release shows a frame later, so code
  // that polls once a frame misses neither.
  InputFeed::Touch(1, TouchPhase::Began, 10, 10);
  InputFeed::Touch(1, TouchPhase::Ended, 10, 10);
  InputFeed::Key(KeyCode::Space, true);
  InputFeed::Key(KeyCode::Space, false);
  Frame();
  ASSERT_NE(Find(1), nullptr);
  EXPECT_EQ(Find(1)->phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));

  Frame();
  ASSERT_NE(Find(1), nullptr);
  EXPECT_EQ(Find(1)->phase, TouchPhase::Ended);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetButtonUp("Jump"));

  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST_F(InputTest, MouseIsAFingerOnlyWhileNoRealFingerIsDown) {
  InputFeed::Mouse(50, 60, 0, true);
  Frame();
  ASSERT_NE(Find(InputFeed::kMouseFingerId), nullptr);
  EXPECT_EQ(Find(InputFeed::kMouseFingerId)->phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  InputFeed::Mouse(70, 60);
  Frame();
  EXPECT_EQ(Find(InputFeed::kMouseFingerId)->phase, TouchPhase::Moved);
  EXPECT_EQ(Input::mousePosition(), (Vector2{70, 60}));
  InputFeed::Mouse(70, 60, 0, false);
  Frame();
  EXPECT_EQ(Find(InputFeed::kMouseFingerId)->phase, TouchPhase::Ended);
  // Lets the ended mouse touch drop out, so that the count of 1 below can only be finger 5.
  Frame();

  InputFeed::Touch(5, TouchPhase::Began, 1, 1);
  Frame();
  InputFeed::Mouse(50, 60, 0, true);
  Frame();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_NE(Find(5), nullptr);
  EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputTest, ClearReleasesEverything) {
  InputFeed::Key(KeyCode::D, true);
  InputFeed::Touch(2, TouchPhase::Began, 5, 5);
  InputFeed::Tilt({0.3f, -0.9f, 0});
  Frame();
  // Held input is let go with visible edges on the next frame: a key-up for D, and Canceled
  // instead of Ended for the touch.
  InputFeed::Clear();
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
  EXPECT_FALSE(Input::GetKey(KeyCode::D));
  ASSERT_NE(Find(2), nullptr);
  EXPECT_EQ(Find(2)->phase, TouchPhase::Canceled);
  EXPECT_NE(Input::acceleration(), (Vector3{0.3f, -0.9f, 0}));
}

// x of the emulated phone while a lean key is held and after release.
TEST_F(InputTest, KeyboardTiltEmulationEasesToFullLeanAndBack) {
  Frame();
  Vector3 rest = Input::acceleration();
  EXPECT_FLOAT_EQ(rest.x, 0);
  EXPECT_NEAR(rest.y, -0.8f, 1e-5);
  EXPECT_NEAR(rest.magnitude(), 1.0f, 1e-5);

  InputFeed::Key(KeyCode::D, true);
  Frame();  // 30 degrees of lean
  // The sine of 30 degrees is 0.5; two more frames reach 90 degrees, where x is 1.
  EXPECT_NEAR(Input::acceleration().x, 0.5f, 1e-4);
  Frame();
  Frame();  // full lean after 0.3 s
  EXPECT_NEAR(Input::acceleration().x, 1.0f, 1e-4);
  EXPECT_NEAR(Input::acceleration().normalized().x, 1.0f, 1e-3);  // full steering range
  // One frame beyond full lean shows that the angle stops there.
  Frame();
  EXPECT_NEAR(Input::acceleration().x, 1.0f, 1e-4);

  InputFeed::Key(KeyCode::D, false);
  InputFeed::Key(KeyCode::LeftArrow, true);
  // At 30 degrees a frame, four frames lead from 90 to -30, where x is -0.5.
  Frame();
  Frame();
  Frame();
  Frame();
  EXPECT_LT(Input::acceleration().x, -0.4f);  // the left lean passed through level
  InputFeed::Key(KeyCode::LeftArrow, false);
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_NEAR(Input::acceleration().x, 0, 1e-5);
  EXPECT_NEAR(Input::acceleration().y, -0.8f, 1e-5);

  // A fed tilt replaces the emulated one at once, without easing, until ClearTilt.
  InputFeed::Tilt({0.25f, -0.7f, 0.1f});
  Frame();
  EXPECT_EQ(Input::acceleration(), (Vector3{0.25f, -0.7f, 0.1f}));
  InputFeed::ClearTilt();
  Frame();
  EXPECT_NEAR(Input::acceleration().y, -0.8f, 1e-5);
}

TEST_F(InputTest, AxesSmoothTowardsTheKeysAndSnapWhenReversing) {
  // One row is one frame, with None meaning no event. For example, 0.9 + 0.3 is capped at 1.0, and
  // the reversal drops 1.0 to zero before moving to -0.3.
  struct Step {
    KeyCode press, release;
    float horizontal;
  };
  // Sensitivity and gravity 3 units/s; frames of 0.1 s.
  const Step steps[] = {
      {KeyCode::RightArrow, KeyCode::None, 0.3f},
      {KeyCode::None, KeyCode::None, 0.6f},
      {KeyCode::None, KeyCode::None, 0.9f},
      {KeyCode::None, KeyCode::None, 1.0f},
      {KeyCode::A, KeyCode::RightArrow, -0.3f},  // snaps through zero
      {KeyCode::None, KeyCode::A, 0.0f},
      {KeyCode::D, KeyCode::None, 0.3f},
      {KeyCode::None, KeyCode::None, 0.6f},
      {KeyCode::None, KeyCode::D, 0.3f},  // gravity back to zero
      {KeyCode::None, KeyCode::None, 0.0f},
  };
  int n = 0;
  for (const auto& s : steps) {
    if (s.press != KeyCode::None) InputFeed::Key(s.press, true);
    if (s.release != KeyCode::None) InputFeed::Key(s.release, false);
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), s.horizontal, 1e-4) << "step " << n;
    ++n;
  }
  EXPECT_EQ(Input::GetAxis("Vertical"), 0);

  InputFeed::Key(KeyCode::W, true);
  Frame();
  // The raw axis is already 1 on the first frame, with no smoothing.
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1);
  InputFeed::Key(KeyCode::W, false);
  InputFeed::Stick({0.1f, -0.7f});  // x inside the dead zone
  Frame();
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.7f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);

  // An unknown axis reads as 0 and logs something; only growth of the count is checked.
  size_t logBefore = LogSink::Count();
  EXPECT_EQ(Input::GetAxis("Sideways"), 0);
  EXPECT_GT(LogSink::Count(), logBefore);
}

TEST(InputKeyNames, RoundTrip) {
  // Two keys sharing a name would fail here, since a name leads back to one key only.
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
    EXPECT_EQ(KeyFromName(KeyName(static_cast<KeyCode>(k))), static_cast<KeyCode>(k));
  EXPECT_EQ(KeyFromName("NoSuchKey"), KeyCode::None);
  EXPECT_STREQ(KeyName(KeyCode::LeftArrow), "LeftArrow");
}

}  // namespace
}  // namespace kestrel
