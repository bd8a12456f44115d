// The service settings file: the game's own file applies cleanly, and bad files or sections
// are refused with a message naming the place, leaving the component as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ads/ad_manager.h"
#include "config/service_settings.h"
#include "platform/core/world.h"

namespace kestrel::testing {
namespace {

// Turns settings text into a document with Parse and copies its AdManager section onto a live
// component with Apply, first for the game's own file, then for a table of short texts. Both calls
// are given the file name that must open a refusal's message. Each row builds its own World, so a
// value set by one row can't reach the next.
TEST(ServiceSettings, TheGamesFileAppliesAndHoldsTheListedValues) {
  std::ifstream in(ServiceSettings::Path());
  std::stringstream ss;
  ss << in.rdbuf();
  const Json doc = ServiceSettings::Parse(ss.str(), "services.json");
  EXPECT_EQ(ServiceSettings::PackageId(), "com.kestrel.bikeshooter");
  World w;
  auto& ads = w.CreateGameObject("AdManager").AddComponent<AdManager>();
  ServiceSettings::Apply(doc, ads, "services.json");
  EXPECT_EQ(ads.Game_Category, AdManager::GameCategory::Action);
  // A section may leave members out and still apply, as the last row of the table below does, so
  // presence has to be checked on the document itself.
  for (const char* key : {"RateCoins", "ShareCoins", "LcAdDelay", "LfAdDelay", "PreLfAdDelay", "LsAdDelay",
                          "WelcomeGiftReward", "RewardToWatchAnotherVideo", "ShareUrl"})
    EXPECT_TRUE(doc["AdManager"].contains(key)) << key;
  EXPECT_EQ(ads.WelcomeGiftReward, doc["AdManager"]["WelcomeGiftReward"].get<int>());
  EXPECT_EQ(ads.ShareUrl, doc["AdManager"]["ShareUrl"].get<std::string>());
}

TEST(ServiceSettings, BadFilesAndSectionsAreRefusedWithTheirPlace) {
  struct Case {
    const char* text;
    const char* error;  // part of the message; "" means it applies
  } cases[] = {
      {"{", "not valid JSON"},
      {"[1]", "object of sections"},
      {R"({"AdManager": {}})", "packageId"},
      {R"({"application": {"packageId": ""}})", "packageId"},
      {R"({"application": {"packageId": "p"}, "AdManager": 3})", "section \"AdManager\" must be an object"},
      {R"({"application": {"packageId": "p"}, "AdManager": {"RateCoins": 7, "Bogus": 1}})", "AdManager.Bogus"},
      {R"({"application": {"packageId": "p"}, "AdManager": {"RateCoins": 7, "ShareUrl": 5}})", "AdManager.ShareUrl"},
      {R"({"application": {"packageId": "p"}, "AdManager": {"RateCoins": 7, "Game_Category": "Puzzle"}})",
       "AdManager.Game_Category"},
      {R"({"application": {"packageId": "p"}, "AdManager": {"RateCoins": 7, "AdInPages": [1, 2]}})",
       "AdManager.AdInPages"},
      {R"({"application": {"packageId": "p"}, "AdManager": {"RateCoins": 7, "Game_Category": "Racing"}})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    World w;
    auto& ads = w.CreateGameObject("AdManager").AddComponent<AdManager>();
    const int rateBefore = ads.RateCoins;
    std::string error;
    try {
      // Parse and Apply share the try, so a row passes whichever of them refuses; error stays
      // empty when neither throws.
      ServiceSettings::Apply(ServiceSettings::Parse(c.text, "test.json"), ads, "test.json");
    } catch (const ContentError& e) {
      error = e.what();
    }
    // An empty search text is found in any string, so the row that applies needs a branch of its
    // own.
    if (*c.error == 0) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(ads.RateCoins, 7);
      EXPECT_EQ(ads.Game_Category, AdManager::GameCategory::Racing);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_EQ(error.rfind("test.json: ", 0), 0u) << error;
      // The rows with RateCoins 7 beside a bad member would show 7 here if values were written
      // before the whole section was checked.
      EXPECT_EQ(ads.RateCoins, rateBefore) << "all or nothing";
    }
  }
}

}  // namespace
}  // namespace kestrel::testing
