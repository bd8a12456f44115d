// Timings of the UI motion helpers.
#include <algorithm>

#include "menu/loading_animation.h"
#include "menu/ping_pong.h"
#include "menu/random_buttons_tween.h"
#include "menu/scale_me.h"
#include "menu/turntable.h"
#include "menu_fixture.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace kestrel::testing {
namespace {

class Motion : public MenuFixture {
 protected:
  GameObject& Make(const char* name) { return world->CreateGameObject(name); }
};

TEST_F(Motion, ScaleMePopsEntriesInWithTheStaggerEachTimeItIsEnabled) {
  GameObject& row = Make("Row");
  // Inactive while the list is filled, so the pop-in starts with SetActive(true) and all three
  // entries in place.
  row.SetActive(false);
  auto& pop = row.AddComponent<ScaleMe>();
  for (int i = 0; i < 3; ++i) pop.buttons.emplace_back(&Make("Button"));
  // The second round shows that enabling again restarts the stagger from zero scale.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    row.SetActive(true);
    // Starts at 0.2, 0.4 and 0.6 s, each 0.5 s long.
    Seconds(0.3);
    EXPECT_GT(pop.buttons[0]->transform().localScale().x, 0.01f);
    EXPECT_EQ(pop.buttons[1]->transform().localScale().x, 0);
    EXPECT_EQ(pop.buttons[2]->transform().localScale().x, 0);
    // At 0.5 s the second entry is 0.1 s into its pop and the third has 0.1 s left to wait.
    Seconds(0.2);
    EXPECT_GT(pop.buttons[1]->transform().localScale().x, 0.01f);
    EXPECT_EQ(pop.buttons[2]->transform().localScale().x, 0);
    // Brings the total to 1.2 s, past the last entry's end at 0.6 + 0.5 = 1.1 s.
    Seconds(0.7);
    for (auto& b : pop.buttons) EXPECT_NEAR(b->transform().localScale().x, 1, 1e-4);
    row.SetActive(false);
    // Disabling leaves the entries at exactly full size, hence the exact comparison after the near
    // one above.
    for (auto& b : pop.buttons) EXPECT_EQ(b->transform().localScale(), (Vector3{1, 1, 1}));
  }
}

TEST_F(Motion, PingPongPulsesAfterItsStartDelay) {
  GameObject& go = Make("Pulse");
  go.SetActive(false);
  auto& p = go.AddComponent<PingPong>();
  // Set before activation, so the delay is in place when the component is first enabled.
  p.startAfter = 0.5f;
  go.SetActive(true);
  Seconds(0.5);
  EXPECT_NEAR(go.transform().localScale().x, 1, 1e-3);
  // Each half of the pulse takes 0.3 s: the peak of 1.3 comes at 0.8 s, rest at 1.1 s and the next
  // peak at 1.4 s.
  Seconds(0.3);
  EXPECT_NEAR(go.transform().localScale().x, 1.3f, 0.02f);
  EXPECT_NEAR(go.transform().localScale().y, 1.3f, 0.02f);
  Seconds(0.3);
  EXPECT_NEAR(go.transform().localScale().x, 1, 0.02f);
  Seconds(0.3);
  EXPECT_NEAR(go.transform().localScale().x, 1.3f, 0.02f);
}

TEST_F(Motion, RandomButtonsTweenWithOneButtonPulsesItAndResetsOnDisable) {
  GameObject& holder = Make("Holder");
  holder.SetActive(false);
  auto& r = holder.AddComponent<RandomButtonsTween>();
  GameObject& b = Make("Only");
  r.buttons.emplace_back(&b);
  holder.SetActive(true);
  // With a single entry the random pick can only be index 0, and it is made on activation, before
  // any frame runs.
  EXPECT_EQ(r.randomNum, 0);
  Seconds(0.35);
  EXPECT_NEAR(b.transform().localScale().x, 1.1f, 0.01f);
  Seconds(0.2);
  holder.SetActive(false);
  EXPECT_EQ(b.transform().localScale(), (Vector3{1, 1, 1}));
  // A tween that outlived the disable would move the scale during this wait.
  Seconds(0.5);
  EXPECT_EQ(b.transform().localScale(), (Vector3{1, 1, 1}));
}

TEST_F(Motion, LoadingTextCyclesOnceASecondWhileThePictureSpins) {
  GameObject& go = Make("Loading");
  auto& anim = go.AddComponent<LoadingAnimation>();
  GameObject& label = Make("Label");
  anim.LoadingText = &label.AddComponent<Text>();
  anim.rotator = &Make("Spinner");
  Step();
  Seconds(0.1);  // sample between the steps, clear of frame alignment
  std::vector<std::string> seen;
  // Samples fall about 0.1, 0.3, 0.5, 0.7, 0.9 and 1.1 s in. Three dots are seen twice because
  // they stay until the second is over, and the sixth sample is in the next cycle.
  for (int i = 0; i < 6; ++i) {
    seen.push_back(anim.LoadingText->text);
    Seconds(0.2);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading...", "Loading"}));
  // Clockwise at 500 degrees a second.
  float z0 = anim.rotator->transform().eulerAngles().z;
  Seconds(0.1);
  // Six frames at 500 degrees a second make 50 degrees. DeltaAngle gives the signed shortest turn,
  // so passing 0 does no harm, and clockwise comes out negative.
  float turned = Mathf::DeltaAngle(z0, anim.rotator->transform().eulerAngles().z);
  EXPECT_NEAR(turned, -50, 1);
}

TEST_F(Motion, TurntableTurnsRoundOrSwingsToAndFroAboutItsStartingHeading) {
  struct Case {
    float rate, swing;
    float lowest, highest;  // headings reached over one period, from the start of 30 degrees
  };
  // No swing means a full turn, 30 to 390; a swing of 32 stays within 30 - 32 = -2 and 30 + 32 =
  // 62.
  for (Case c : {Case{14, 0, 30, 390}, Case{24, 32, -2, 62}}) {
    SCOPED_TRACE(c.swing);
    GameObject& go = Make("Set");
    go.transform().setLocalEulerAngles({0, 30, 0});
    auto& t = go.AddComponent<Turntable>();
    t.degreesPerSecond = c.rate;
    t.swingDegrees = c.swing;
    float low = 1e9f, high = -1e9f;
    // Runs 1542 frames at rate 14 and 900 at rate 24. The first stops just short of a full turn,
    // at about 389.8, which the tolerance of 1 degree below allows for.
    for (int i = 0; i < static_cast<int>(360 / c.rate * 60); ++i) {
      Step();
      const float heading = 30 + t.angle();
      // Compared as angles, since the heading can reach 390 or -2 while the transform may report
      // the same direction as 30 or 358.
      EXPECT_NEAR(Mathf::DeltaAngle(go.transform().eulerAngles().y, heading), 0, 0.01f);
      low = std::min(low, heading);
      high = std::max(high, heading);
    }
    EXPECT_NEAR(low, c.lowest, 1.0f);
    EXPECT_NEAR(high, c.highest, 1.0f);
  }
}

}  // namespace
}  // namespace kestrel::testing
