// The guns' stats file: the shipped one loads, bad files are refused with the place named.
#include <gtest/gtest.h>

#include "combat/gun_stats.h"
#include "level/level_content.h"

namespace kestrel {
namespace {

TEST(GunStats, ShippedFileHasTenUsableGuns) {
  const auto& guns = GameGunStats();
  ASSERT_EQ(guns.size(), 10u);
  for (const GunStats& g : guns) {
    EXPECT_GE(g.gunDamage, 1);
    EXPECT_GT(g.weaponRange, 0);
  }
}

// Rows go from broken JSON and an empty list to a single bad field: a damage of 0, a missing
// range, text where a number belongs. For those the message must carry the field's path, so
// guns[0].weaponRange points at the first gun.
TEST(GunStats, BadFilesNameWhatIsWrong) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"{", "not valid JSON"},
      {R"({"guns": []})", "non-empty \"guns\" list"},
      {R"({"guns": [{"gunDamage": 0, "fireRate": 0.2, "weaponRange": 100, "hitForce": 1}]})", "guns[0].gunDamage"},
      {R"({"guns": [{"gunDamage": 2, "fireRate": 0.2, "hitForce": 1}]})", "guns[0].weaponRange"},
      {R"({"guns": [{"gunDamage": 2, "fireRate": "fast", "weaponRange": 100, "hitForce": 1}]})", "guns[0].fireRate"},
  };
  for (const auto& c : cases) {
    try {
      // Reaching the next line means the bad text got through; ADD_FAILURE records that without
      // ending the test, so the remaining rows still run.
      ParseGunStats(c.text, "guns.json");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      // rfind from position 0 can match only at the very start, so the message has to open with
      // the name passed to ParseGunStats.
      EXPECT_EQ(std::string(e.what()).rfind("guns.json", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace kestrel
