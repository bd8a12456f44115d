/*
 * Checks the level arithmetic without building a scene: countdown text, coins paid on completing
 * or failing, and the unlocked level.
 */
#include <gtest/gtest.h>

#include "level/level_rules.h"

using namespace kestrel;

// Fractions are cut towards zero, so -0.5 still shows 0:00. 3725 s is 62 min 5 s and shows 2:05.
TEST(Countdown, Formatting) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {119, "1:59"}, {120, "2:00"}, {64.5, "1:04"}, {63.5, "1:03"}, {59.5, "0:59"}, {9, "0:09"},
      {0.5, "0:00"}, {0, "0:00"},   {-0.5, "0:00"}, {-1, "0:-01"},  {3599, "59:59"},
      {3600, "0:00"},  // hours are not shown
      {3725, "2:05"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatCountdown(c.seconds), c.text) << c.seconds;
}

TEST(Payout, CompleteFailAndUnlock) {
  LevelPayout c = CompletePayout(4, 500);
  EXPECT_EQ(c.killedBonus, 4000);
  EXPECT_EQ(c.levelCoins, 500);
  EXPECT_EQ(c.total(), 4500);
  // Of 5 targets 2 remain, so 3 are paid at 1000 each, without a level reward.
  LevelPayout f = FailPayout(5, 2);
  EXPECT_EQ(f.targetsDestroyed, 3);
  EXPECT_EQ(f.levelCoins, 0);
  EXPECT_EQ(f.total(), 3000);
  EXPECT_EQ(FailPayout(5, 5).total(), 0);
  EXPECT_EQ(UnlockedAfterComplete(3, 3), 4);
  EXPECT_EQ(UnlockedAfterComplete(2, 4), 4);  // replaying an earlier level unlocks nothing
  EXPECT_EQ(UnlockedAfterComplete(5, 3), 4);  // grows by exactly one
}
