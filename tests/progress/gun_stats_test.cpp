// The guns' stats file: the shipped one loads, bad files are refused with the place named.
#include <gtest/gtest.h>

#include "progress/gun_stats.h"
#include "platform/core/content_error.h"

namespace kestrel {
namespace {

// The shop shows what the gun does: its texts are made from the same numbers.
TEST(GunStats, ShopTextsComeFromTheCombatNumbers) {
  // The four numbers are damage, seconds between shots, range and hit force. A gap of 1/3 s gives
  // 1 / (1/3) = 3 shots a second, and power is damage times that rate: 10 x 3 = 30.
  GunStats pistol{10, 1.0f / 3, 60, 100};
  EXPECT_EQ(FireRateText(pistol), "3 / S");
  EXPECT_EQ(DamageText(pistol), "10");
  EXPECT_EQ(PowerText(pistol), "30 / S");
  EXPECT_EQ(RangeText(pistol), "60 M");
}

TEST(GunStats, ShippedFileHasTenUsableGuns) {
  const auto& guns = GameGunStats();
  // Stops the test on a wrong count; the per-gun checks below only report and go on.
  ASSERT_EQ(guns.size(), 10u);
  for (const GunStats& g : guns) {
    EXPECT_GE(g.gunDamage, 1);
    EXPECT_GT(g.weaponRange, 0);
  }
}

TEST(GunStats, BadFilesNameWhatIsWrong) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"{", "not valid JSON"},
      {R"({"items": []})", "non-empty \"items\" list"},
      {R"({"items": [{"name": "A"}]})", "items[0].combat: missing"},
      {R"({"items": [{"combat": {"gunDamage": 0, "fireRate": 0.2, "weaponRange": 100, "hitForce": 1}}]})",
       "items[0].combat.gunDamage"},
      {R"({"items": [{"combat": {"gunDamage": 2, "fireRate": 0.2, "hitForce": 1}}]})", "items[0].combat.weaponRange"},
      {R"({"items": [{"combat": {"gunDamage": 2, "fireRate": "fast", "weaponRange": 100, "hitForce": 1}}]})",
       "items[0].combat.fireRate"},
      {R"({"items": [{"combat": {"gunDamage": 2, "fireRate": 0, "weaponRange": 100, "hitForce": 1}}]})",
       "items[0].combat.fireRate"},
  };
  // Each case must throw ContentError. The expected text may stand anywhere in the message, but
  // the file name passed to ParseGunStats has to open it: rfind with position 0 returns 0 only for
  // a prefix.
  for (const auto& c : cases) {
    try {
      ParseGunStats(c.text, "guns.json");
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("guns.json", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace kestrel
