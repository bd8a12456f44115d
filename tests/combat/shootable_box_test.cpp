// Targets: the health bar, the fatal hit's timing by kind, counting, the completion check.
#include "combat/shootable_box.h"
#include "combat_fixture.h"
#include "vehicles/train_controller.h"

namespace kestrel::test {
namespace {

using VB = ShootableBox::VehicleBehaviour;

// Starts play after one frame of set-up, so a target's death can count towards the level. Tests
// that need play stopped turn startGame off again themselves.
class TargetTest : public CombatFixture {
 protected:
  void SetUp() override {
    CombatFixture::SetUp();
    Frame();  // set-up: the level is active
    gm->startGame = true;
  }
  float Bar(const ShootableBox& t) const { return t.slider->fillAmount; }
  // Destroys the target with as many hits as its health; the time until it is removed.
  double KillAndTime(ShootableBox& t) {
    while (t.currentHealth > 0) t.Damage(1);
    // Damage takes no game time, so the clock effectively starts at the fatal hit.
    return RunUntil([&] { return !t.gameObject().activeSelf(); });
  }
};

struct KindCase {
  const char* kind;
  double removedAfter;  // seconds from the fatal hit
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KindCase. It makes failures print the kind instead of raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.kind; }

// TargetTest is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class TargetKindTest : public TargetTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(TargetKindTest, BarStepsPerHitAndTheFatalHitRemovesTheTargetOnTime) {
  const KindCase c = GetParam();
  ShootableBox& t = Target(c.kind, 3);
  // The level counts two targets although only one exists. Its removal therefore leaves one to go,
  // and the level does not complete in the middle of the test.
  level->noOfTargets = 2;
  level->noOfTargetsWhenLevelStart = 2;
  Frame();
  // Bar reads through slider, so the test has to stop here if there is none.
  ASSERT_TRUE(t.slider);
  t.Damage(1);
  EXPECT_NEAR(Bar(t), 2.0f / 3, 1e-5);
  t.Damage(1);
  EXPECT_NEAR(Bar(t), 1.0f / 3, 1e-5);
  EXPECT_FALSE(t.destroy);
  t.Damage(1);
  EXPECT_NEAR(Bar(t), 0, 1e-5);
  // destroy is set by the fatal hit itself, while the target is still in the scene; isDestroy is
  // checked once it has been removed.
  EXPECT_TRUE(t.destroy);

  const double took = RunUntil([&] { return !t.gameObject().activeSelf(); });
  EXPECT_NEAR(took, c.removedAfter, 0.06);
  EXPECT_TRUE(t.isDestroy);
  EXPECT_EQ(level->noOfTargets, 1);
  EXPECT_EQ(widgets::GetText(gm->remainingTargets.get()), "1 / 2");
}

// The kind becomes part of the test's name, which GoogleTest limits to letters, digits and
// underscores and does not allow to be empty. The target with no kind therefore has a test of its
// own.
INSTANTIATE_TEST_SUITE_P(Kinds, TargetKindTest,
                         ::testing::Values(KindCase{"car", 2.1}, KindCase{"helicopter", 4.0}, KindCase{"soldier", 4.0}),
                         [](const auto& p) { return std::string(p.param.kind); });

TEST_F(TargetTest, BarFollowsHealthForHeavierGuns) {
  ShootableBox& t = Target("car", 10);
  Frame();
  // Ten points less 4 a hit leave 6, 2 and -2. The last would be -0.2 of the bar, which has to
  // stop at 0.
  const float expected[] = {0.6f, 0.2f, 0.0f};
  for (float e : expected) {
    t.Damage(4);
    EXPECT_NEAR(Bar(t), e, 1e-5);
  }
  EXPECT_TRUE(t.destroy);
}

TEST_F(TargetTest, RehittingADyingCarKeepsTheFirstRemovalTimeAndCountsOnce) {
  ShootableBox& t = Target("car", 1);
  level->noOfTargets = 3;
  Frame();
  t.Damage(1);
  Run(1.0);
  t.Damage(1);  // still hittable while dying: the motion runs again
  EXPECT_TRUE(t.destroy);
  const double took = RunUntil([&] { return !t.gameObject().activeSelf(); });
  // One second has passed since the first hit, so 1.1 s more is the usual 2.1 s. Had the second
  // hit restarted the wait, this would be 2.1.
  EXPECT_NEAR(took, 1.1, 0.06);
  // Long enough for a removal set off by the second hit, due about 3.1 s after the first, to come
  // and go without lowering the count again.
  Run(3);
  EXPECT_EQ(level->noOfTargets, 2) << "every later removal call finds it removed already";
}

TEST_F(TargetTest, LastCountedTargetCompletesTheTaskAndALaterTrafficCarHandsOverAgain) {
  ShootableBox& cop = Target("car", 1);
  ShootableBox& traffic = Target("car", 1, {4, 1, 10}, VB::traffic);
  // Two cars but a count of one: the traffic car is not among the level's targets.
  level->noOfTargets = 1;
  Frame();
  KillAndTime(cop);
  EXPECT_EQ(level->noOfTargets, 0);
  EXPECT_TRUE(gm->extraTextStrip->activeSelf());
  EXPECT_EQ(widgets::GetText(gm->extraText.get()), "TASK COMPLETED.");
  EXPECT_TRUE(gm->IsInvoking("ShowLevelCompletePage"));

  // Cancels the call left by the first completion, so that finding it pending again can only be
  // the work of the traffic car's removal.
  gm->CancelInvoke("ShowLevelCompletePage");
  KillAndTime(traffic);
  EXPECT_EQ(level->noOfTargets, 0) << "traffic is never counted";
  EXPECT_TRUE(gm->IsInvoking("ShowLevelCompletePage")) << "the completion check passes again";
}

TEST_F(TargetTest, TrafficCarIsNotCountedWhileTargetsRemain) {
  ShootableBox& traffic = Target("car", 1, {0, 1, 10}, VB::traffic);
  level->noOfTargets = 2;
  Frame();
  EXPECT_NEAR(KillAndTime(traffic), 2.1, 0.06);
  EXPECT_EQ(level->noOfTargets, 2);
  EXPECT_FALSE(gm->IsInvoking("ShowLevelCompletePage"));
}

struct NoCompletionCase {
  const char* name;
  float health;
  float timeToReach;
  bool startGame;
};

void PrintTo(const NoCompletionCase& c, std::ostream* os) { *os << c.name; }

class NoCompletionTest : public TargetTest, public ::testing::WithParamInterface<NoCompletionCase> {};

TEST_P(NoCompletionTest, LastTargetDoesNotCompleteTheLevel) {
  const NoCompletionCase c = GetParam();
  ShootableBox& t = Target("soldier", 1);
  level->noOfTargets = 1;
  Frame();
  // The state is set after the frame and just before the kill, replacing the fixture's running
  // game. The target is still counted down to 0 in each case; only the completion is withheld.
  SetHealth(c.health);
  level->timeToReach = c.timeToReach;
  gm->startGame = c.startGame;
  KillAndTime(t);
  EXPECT_EQ(level->noOfTargets, 0);
  EXPECT_FALSE(gm->IsInvoking("ShowLevelCompletePage"));
  EXPECT_FALSE(gm->extraTextStrip->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(States, NoCompletionTest,
                         ::testing::Values(NoCompletionCase{"ZeroHealth", 0, 50, true},
                                           NoCompletionCase{"AfterTimeUp", 1, -1, false},
                                           NoCompletionCase{"AfterCrash", 0.4f, 50, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TargetTest, KindlessTargetDropsToZeroHealthButNeverDisappearsOrCounts) {
  ShootableBox& t = Target("", 3);
  level->noOfTargets = 1;
  Frame();
  // Five hits on three points go on past zero to -2: health itself is not clamped, and without a
  // kind no hit starts the removal.
  for (int i = 0; i < 5; ++i) t.Damage(1);
  EXPECT_EQ(t.currentHealth, -2);
  EXPECT_FALSE(t.destroy);
  // Longer than the slowest removal of the other kinds, 4 s, so a late one would show.
  Run(6);
  EXPECT_TRUE(t.gameObject().activeSelf());
  EXPECT_FALSE(t.isDestroy);
  EXPECT_EQ(level->noOfTargets, 1);
}

TEST_F(TargetTest, ACopShotOffTheTrainLeavesTheTrainOneCopFewer) {
  GameObject* train = nullptr;
  {
    BuildScope scope(world);
    train = &world.CreateGameObject("Train");
    train->AddComponent<TrainController>();
    world.CreateGameObject("Deck", &train->transform());
  }
  ShootableBox& cop = Target("soldier", 1);
  // The cop hangs under Deck, not directly under Train, so the controller is two levels above it.
  cop.transform().SetParent(train->transform().GetChild(0));
  auto* controller = train->GetComponent<TrainController>();
  // The train itself serves as a second entry, so the list goes from two to one when the cop is
  // taken out.
  controller->copsOnTrain = {&cop.gameObject(), train};
  level->noOfTargets = 2;
  Frame();
  KillAndTime(cop);
  EXPECT_EQ(controller->copsOnTrain.size(), 1u);
}

TEST_F(TargetTest, HealthBarTurnsWithTheCamera) {
  ShootableBox& t = Target("car", 3);
  camera->transform().setEulerAngles({10, 70, 0});
  Frame();
  ASSERT_TRUE(t.healthBar);
  const Quaternion q = t.healthBar->transform().rotation();
  const Quaternion c = camera->transform().rotation();
  // A quaternion and its negative are the same turn, so the dot product of two equal rotations is
  // 1 or -1; the absolute value accepts both.
  EXPECT_NEAR(std::fabs(q.x * c.x + q.y * c.y + q.z * c.z + q.w * c.w), 1.0f, 1e-4);
}

}  // namespace
}  // namespace kestrel::test
