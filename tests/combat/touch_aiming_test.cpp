// Touch aiming: the flick and its inertia, the two-finger release rule, buttons, the
// automatic turn, culling distances; the "AddMoney" hook.
#include "combat/camera_touch_movement_control.h"
#include "combat/touch_region.h"
#include "combat/ui_input_handler.h"
#include "combat_fixture.h"
#include "progress/saved_game.h"
#include "platform/ui/button.h"

namespace kestrel::test {
namespace {

// Feeds touches into a small scene and checks how they turn the camera pivot. SetUp adds to the
// base fixture's world an area of 1280 by 720 carrying the TouchRegion, a button, and a pivot
// above the camera whose CameraTouchMovementControl does the turning. Touch delivers one finger
// event and steps a frame, so the tests read flags, finger ids and angles straight afterwards.
class TouchAimingTest : public CombatFixture {
 protected:
  void SetUp() override {
    CombatFixture::SetUp();
    BuildScope scope(world);
    GameObject& area = UiElement("AimArea", {0.5f, 0.5f}, {0, 0}, {1280, 720});
    area.GetComponent<Image>()->color = Color::Hex(0x000000, 0);
    region = &area.AddComponent<TouchRegion>();
    // Anchor (1, 0) with offset (-100, 100) puts the centre at 1280 - 100 = 1180 and 0 + 100 =
    // 100. kButtonAt repeats that point, so change them together.
    button = &UiElement("Button", {1, 0}, {-100, 100}, {120, 120}).AddComponent<Button>();
    GameObject& pivot = world.CreateGameObject("Pivot");
    camera->transform().SetParent(&pivot.transform());
    aim = &pivot.AddComponent<CameraTouchMovementControl>();
  }
  float Yaw() const { return aim->transform().localEulerAngles().y; }
  void Touch(int id, TouchPhase phase, Vector2 p) {
    InputFeed::Touch(id, phase, p.x, p.y);
    Frame();
  }

  TouchRegion* region = nullptr;
  Button* button = nullptr;
  CameraTouchMovementControl* aim = nullptr;
  const Vector2 kButtonAt{1180, 100};
};

TEST_F(TouchAimingTest, AFlickTurnsAboutEighteenAndAHalfDegreesThenCoastsDownFivePercentAFrame) {
  Frame();
  Touch(1, TouchPhase::Began, {400, 300});
  EXPECT_TRUE(region->ControlsPressed);
  EXPECT_EQ(aim->rotationFingerId, 1);
  const float before = Yaw();
  Touch(1, TouchPhase::Moved, {500, 300});
  // 100 pixels of travel give 10 * (0.95 + 0.9025) = 18.525 degrees; the second factor is 0.95
  // squared.
  EXPECT_NEAR(Yaw() - before, 10 * (0.95f + 0.9025f), 1e-3);

  Touch(1, TouchPhase::Ended, {500, 300});
  EXPECT_EQ(aim->rotationFingerId, -1);
  EXPECT_TRUE(aim->StoreFingerID);
  float last = Yaw();
  Frame();
  float step = Yaw() - last;
  for (int i = 0; i < 5; ++i) {
    // Each frame's turn is compared with the one before, so five frames leave about 0.95^5 = 0.77
    // of the first step.
    last = Yaw();
    Frame();
    const float next = Yaw() - last;
    EXPECT_NEAR(next / step, 0.95f, 1e-3);
    step = next;
  }
  EXPECT_NEAR(aim->transform().localEulerAngles().z, 0, 1e-3) << "no roll";
}

TEST_F(TouchAimingTest, DraggingUpTurnsTheViewUp) {
  // Starting at 20 leaves room for the pitch to fall without passing zero, where a wrapped angle
  // would spoil the comparison.
  aim->transform().setLocalEulerAngles({20, 0, 0});
  Frame();
  Touch(1, TouchPhase::Began, {400, 300});
  Touch(1, TouchPhase::Moved, {400, 340});
  EXPECT_LT(aim->transform().localEulerAngles().x, 20 - 3);
}

TEST_F(TouchAimingTest, AFingerOnAButtonNeverAims) {
  Frame();
  Touch(3, TouchPhase::Began, kButtonAt);
  EXPECT_TRUE(button->isPressed());
  EXPECT_FALSE(region->ControlsPressed);
  EXPECT_EQ(aim->rotationFingerId, -1);
  EXPECT_EQ(aim->positionFingerId, 3);
  const float before = Yaw();
  // 80 pixels left ends at x = 1100, past the button's edge at 1180 - 60 = 1120: sliding off the
  // button must not start aiming either.
  Touch(3, TouchPhase::Moved, kButtonAt + Vector2{-80, 0});
  EXPECT_NEAR(Yaw(), before, 1e-4);
}

TEST_F(TouchAimingTest, LiftingTheAimingFingerWhileTwoStayDownStopsAimingUntilAtMostOneRemains) {
  Frame();
  Touch(1, TouchPhase::Began, {300, 300});
  Touch(2, TouchPhase::Began, {600, 300});
  Touch(3, TouchPhase::Began, {900, 300});
  EXPECT_EQ(aim->rotationFingerId, 1) << "the first on the region aims";
  EXPECT_EQ(aim->positionFingerId, 3) << "later ones are the other finger";

  Touch(1, TouchPhase::Ended, {300, 300});
  EXPECT_TRUE(region->ControlsReleased);
  Touch(4, TouchPhase::Began, {400, 400});
  Run(0.2);  // let the coasting die down
  float before = Yaw();
  // Either finger would turn the view some 18 degrees if it aimed, far beyond the 0.5 allowed.
  Touch(4, TouchPhase::Moved, {500, 400});
  Touch(2, TouchPhase::Moved, {700, 300});
  EXPECT_NEAR(Yaw(), before, 0.5f) << "no finger aims while two or more stay down";
  EXPECT_EQ(aim->rotationFingerId, -1);

  Touch(2, TouchPhase::Ended, {700, 300});
  Touch(3, TouchPhase::Ended, {900, 300});
  Touch(4, TouchPhase::Ended, {500, 400});
  EXPECT_FALSE(region->ControlsReleased);
  Run(0.5);
  Touch(5, TouchPhase::Began, {400, 300});
  EXPECT_EQ(aim->rotationFingerId, 5);
  before = Yaw();
  Touch(5, TouchPhase::Moved, {450, 300});
  EXPECT_GT(Yaw() - before, 5) << "a new finger on the region aims again";
}

TEST_F(TouchAimingTest, AutomaticTurnKeepsThePitchWithinItsLimits) {
  aim->LevelFailRoateCam = true;
  // 0 and 85 lie outside the 10 to 80 range, so the limits must hold from the first frame on, give
  // or take a degree.
  for (float start : {0.0f, 45.0f, 85.0f}) {
    aim->transform().setLocalEulerAngles({start, 0, 0});
    for (int i = 0; i < 120; ++i) {
      Frame();
      const float pitch = aim->transform().localEulerAngles().x;
      ASSERT_GE(pitch, 10 - 1.0f) << "from " << start;
      ASSERT_LE(pitch, 80 + 1.0f) << "from " << start;
    }
  }
}

TEST_F(TouchAimingTest, CameraCullsThreeLayersBeyondFiftyMetresAndSceneryFurtherOut) {
  // Walks all 32 layers, so a distance set on a layer that should have none fails too.
  for (int layer = 0; layer < 32; ++layer) {
    const bool near = layer == 13 || layer == 19 || layer == 28;
    const bool scenery = layer == CameraTouchMovementControl::kSceneryLayer;
    const float want = near ? 50 : scenery ? CameraTouchMovementControl::kSceneryCullDistance : 0;
    EXPECT_FLOAT_EQ(camera->layerCullDistances[static_cast<size_t>(layer)], want) << layer;
  }
}

TEST_F(TouchAimingTest, AddMoneyCreditsTenThousandCoinsAndOtherNamesNothing) {
  SetSavedDefaults();
  UIInputHandler& hook = region->gameObject().AddComponent<UIInputHandler>();
  // Later checks are relative to this balance, so they don't depend on what the defaults hold.
  const int before = SavedState::GetInt("totalCoins", 0);
  hook.StringName("Nothing");
  EXPECT_EQ(SavedState::GetInt("totalCoins", 0), before);
  hook.StringName("AddMoney");
  EXPECT_EQ(SavedState::GetInt("totalCoins", 0), before + 10000);
}

}  // namespace
}  // namespace kestrel::test
