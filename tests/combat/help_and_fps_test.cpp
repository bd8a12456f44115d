// The first level's hints and the frame-rate readout.
#include "combat/container_doors.h"
#include "combat/touch_region.h"
#include "combat_fixture.h"
#include "level/fpshud.h"
#include "level/help_manager.h"
#include "platform/ui/button.h"

namespace kestrel::test {
namespace {

class HelpTest : public CombatFixture {
 protected:
  void SetUp() override {
    CombatFixture::SetUp();
    // Set after the base set-up and before any frame runs, so a test can still pick another level
    // before the first frame.
    gm->levelNumber = 1;
    BuildScope scope(world);
    GameObject& area = UiElement("AimArea", {0.5f, 0.5f}, {0, 0}, {1280, 720});
    area.AddComponent<TouchRegion>();
    shootButton = &UiElement("ShootButton", {1, 0}, {-100, 100}, {120, 120});
    shootButton->AddComponent<Button>();
    GameObject& overlay = world.CreateGameObject("HelpImg", &canvasObject->transform());
    // The overlay starts hidden, so finding it active after the first frames proves that the game
    // showed it.
    overlay.SetActive(false);
    help = &overlay.AddComponent<HelpManager>();
    help->shootButton = shootButton;
    GameObject* hints[4];
    for (int i = 0; i < 4; ++i) hints[i] = &world.CreateGameObject("Hint", &overlay.transform());
    help->helpHand = hints[0];
    help->shootText = hints[1];
    help->tiltImg = hints[2];
    help->shootPoliceCarTxt = hints[3];
    // hints[1], the shoot text, is left switched on. The hints test expects it off after two
    // frames, so something in the game has to hide it.
    hints[0]->SetActive(false);
    hints[2]->SetActive(false);
    hints[3]->SetActive(false);
    gm->helpImg = &overlay;
    GameObject& container = world.CreateGameObject("StartPoint_Container");
    doors = &container.AddComponent<ContainerDoors>();
  }
  bool Usable() const { return shootButton->GetComponent<Button>()->interactable; }

  GameObject* shootButton = nullptr;
  HelpManager* help = nullptr;
  ContainerDoors* doors = nullptr;
};

TEST_F(HelpTest, HintsFollowEachOtherOnTime) {
  Frame();  // set-up shows the overlay in level 1
  Frame();
  ASSERT_TRUE(help->gameObject().activeSelf());
  EXPECT_TRUE(help->helpHand->activeSelf());
  EXPECT_FALSE(help->shootText->activeSelf());
  EXPECT_TRUE(help->firstHelp);
  EXPECT_FALSE(Usable());
  Run(5);
  EXPECT_FALSE(Usable()) << "untouched, the shoot button never becomes usable";

  // The five idle seconds above show that time alone does not unlock the button. The second
  // measured below starts with this touch.
  InputFeed::Touch(1, TouchPhase::Began, 400, 300);
  Frame();
  // RunUntil returns the seconds its condition took to come true, counted from this call. The
  // slack of one and a half frames is there because a timer can only be noticed at a frame.
  EXPECT_NEAR(RunUntil([&] { return Usable(); }), 1.0, 1.5 * kFrame);
  EXPECT_FALSE(help->firstHelp);
  EXPECT_TRUE(help->shootText->activeSelf());
  EXPECT_FALSE(help->helpHand->activeSelf());
  Run(0.1);
  EXPECT_GT(shootButton->transform().localScale().x, 1.0f) << "the button pulses";

  // Opened directly, without a gun or a shot. This ends the shoot hint and starts the wait for the
  // tilt hint.
  doors->OpenDoors();
  EXPECT_NEAR(RunUntil([&] { return help->tiltImg->activeSelf(); }), 2.0, 1.5 * kFrame);
  EXPECT_FLOAT_EQ(shootButton->transform().localScale().x, 1);
  Run(0.5);
  EXPECT_FLOAT_EQ(shootButton->transform().localScale().x, 1) << "the pulse stopped";
  // The tilt hint has already been up for the 0.5 s run above, so 2.5 s more means it shows for 3
  // s in all, as long as the police car hint after it.
  EXPECT_NEAR(RunUntil([&] { return help->shootPoliceCarTxt->activeSelf(); }), 2.5, 1.5 * kFrame);
  EXPECT_FALSE(help->tiltImg->activeSelf());
  EXPECT_NEAR(RunUntil([&] { return !help->gameObject().activeSelf(); }), 3.0, 1.5 * kFrame);
  EXPECT_FALSE(help->shootPoliceCarTxt->activeSelf());
}

TEST_F(HelpTest, OtherLevelsShowNoHintsAndTheButtonWorks) {
  // No frame has run yet, so this replaces the fixture's level 1 before the game acts on it.
  gm->levelNumber = 2;
  Run(1);
  EXPECT_FALSE(help->gameObject().activeSelf());
  // Either outcome passes: no instance was ever registered, or one exists but is not active in the
  // scene.
  EXPECT_FALSE(HelpManager::_instance && HelpManager::_instance->gameObject().activeInHierarchy());
  EXPECT_TRUE(Usable());
}

class FpsTest : public CombatFixture {
 protected:
  // The text goes on before the FPSHUD that writes to it. Without text, label stays null and must
  // not be used by the test.
  FPSHUD& Readout(bool withText = true) {
    BuildScope scope(world);
    GameObject& go = world.CreateGameObject("FPS", &canvasObject->transform());
    go.AddComponent<RectTransform>();
    if (withText) label = &go.AddComponent<Text>();
    return go.AddComponent<FPSHUD>();
  }
  Text* label = nullptr;
};

TEST_F(FpsTest, SteadySixtyReadsSixtyInBlackRefreshedEveryHalfSecond) {
  FPSHUD& fps = Readout();
  Run(0.55);
  EXPECT_EQ(label->text, "60 FPS");
  EXPECT_EQ(label->color, Color::black());
  // Blanking the label by hand makes the next refresh visible. At 0.55 + 0.25 = 0.80 s the second
  // half-second window is still open; at 1.10 s it has closed and the reading is back.
  label->text = "";
  Run(0.25);
  EXPECT_EQ(label->text, "") << "not yet the next window";
  Run(0.3);
  EXPECT_EQ(label->text, "60 FPS");
  // Half a second at 60 frames a second is 30 frames, so a count below 31 shows that it starts
  // afresh with a new window.
  EXPECT_LT(fps.frames, 31);
}

TEST_F(FpsTest, BelowThirtyTurnsRedAndKeepsAveragingUntilItRecovers) {
  Readout();
  // Twelve frames of 1/20 s make 0.6 s, enough to close the first half-second window at 20 FPS.
  for (int i = 0; i < 12; ++i) world.Step(1.0 / 20);
  EXPECT_EQ(label->text, "20 FPS");
  EXPECT_EQ(label->color, Color::red());
  // These 20 frames last only a third of a second, too short to fill a new window. Added to the
  // slow ones they give 32 frames in about 0.93 s, roughly 34 FPS, which is back above thirty.
  for (int i = 0; i < 20; ++i) world.Step(1.0 / 60);  // the average of the grown window climbs
  EXPECT_EQ(label->color, Color::black());
}

TEST_F(FpsTest, WithoutALabelItSaysSoAndSwitchesOff) {
  MarkLog();
  FPSHUD& fps = Readout(false);
  Frame();
  EXPECT_EQ(LogCount("UtilityFramesPerSecond needs a GUIText component!"), 1);
  EXPECT_FALSE(fps.enabled());
}

}  // namespace
}  // namespace kestrel::test
