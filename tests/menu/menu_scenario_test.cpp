// The menu path through the built game and its driver: start-up opens the menu, a bike and
// a gun are bought with coins, a level is chosen, and the purchases hold after a restart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "progress/shop_catalog.h"
#include "support/scenario_test.h"

namespace kestrel::testing {
namespace {

namespace fs = std::filesystem;
using Game = DriverProcess;

class MenuScenario : public ScenarioTest {
 protected:
  static void Call(Game& g, const char* path, const char* component, const char* method, Json args = Json::array()) {
    Ok(g, {{"cmd", "call"}, {"path", path}, {"component", component}, {"method", method}, {"args", args}});
  }
  static Json Static(Game& g, const char* cls, const char* field) {
    return Ok(g, {{"cmd", "static_get"}, {"class", cls}, {"field", field}})["value"];
  }
  static Json Pref(Game& g, const char* key) { return Ok(g, {{"cmd", "prefs_get"}, {"key", key}})["value"]; }
};

TEST_F(MenuScenario, BuyBikeAndGunPickALevelAndKeepThemAfterARestart) {
  const int bikePrice = ShopCatalog::Bikes().items[1].price;
  const int gunPrice = ShopCatalog::Guns().items[1].price;
  {
    Game g(binary_, dir_);
    ASSERT_TRUE(g.started());
    // The very first start greets with the welcome gift; claiming it goes on to the menu.
    Ok(g, {{"cmd", "advance"}, {"seconds", 0.5}});
    EXPECT_TRUE(Ok(g, {{"cmd", "find"}, {"component", "PageHandler"}})["paths"].empty());
    Ok(g, {{"cmd", "click"}, {"path", "/ServiceCanvas/WelcomeGiftPage/PopUp/ClaimBtn"}});
    Ok(g, {{"cmd", "advance"}, {"seconds", 0.5}});
    EXPECT_FALSE(Ok(g, {{"cmd", "find"}, {"component", "PageHandler"}})["paths"].empty());
    EXPECT_EQ(Pref(g, "vehiclePurchased"), "1000000000");
    EXPECT_EQ(Pref(g, "totalCoins"), 1000) << "the welcome gift";

    Ok(g, {{"cmd", "prefs_set"}, {"key", "totalCoins"}, {"value", bikePrice + gunPrice}});
    Call(g, "/PageHandler", "PageHandler", "Open_Upgrade");
    Ok(g, {{"cmd", "frames"}, {"n", 1}});
    Call(g, "/Canvas/UpgradePage", "Upgrade", "UpdateCoinText");
    Call(g, "/Canvas/UpgradePage", "Upgrade", "NextClick");
    Call(g, "/Canvas/UpgradePage", "Upgrade", "BuyButtonClick");
    EXPECT_EQ(Pref(g, "vehiclePurchased"), "1100000000");
    EXPECT_EQ(Pref(g, "totalCoins"), gunPrice);

    Call(g, "/PageHandler", "PageHandler", "Open_UpgradeGuns");
    Ok(g, {{"cmd", "frames"}, {"n", 1}});
    Call(g, "/Canvas/UpgradeGunsPage", "UpgradeGuns", "NextClick");
    Call(g, "/Canvas/UpgradeGunsPage", "UpgradeGuns", "BuyButtonClick");
    EXPECT_EQ(Pref(g, "gunPurchased"), "1100000000");
    EXPECT_EQ(Pref(g, "latestGunUnlocked "), 1);
    EXPECT_EQ(Pref(g, "totalCoins"), 0);

    // Level 1 done earlier: level 2 is open.
    Ok(g, {{"cmd", "prefs_set"}, {"key", "levelUnlocked"}, {"value", 2}});
    Call(g, "/PageHandler", "PageHandler", "Open_LevelSelection");
    Ok(g, {{"cmd", "frames"}, {"n", 1}});
    Call(g, "/Canvas/LevelSelectionPage", "LevelSelection", "SelectLevel", {2});
    Ok(g, {{"cmd", "advance"}, {"seconds", 3.2}});
    // The menu scene has been replaced (once the game scene is part of the build); the
    // choices are still there for the game scene.
    bool noGameScene = false;
    Json log = Ok(g, {{"cmd", "log"}, {"since", 0}});
    for (const auto& l : log["lines"])
      noGameScene |= l["text"] == "Scene 'InGame' couldn't be loaded because it has not been registered";
    if (!noGameScene) {
      EXPECT_TRUE(Ok(g, {{"cmd", "find"}, {"component", "PageHandler"}})["paths"].empty());
    }
    EXPECT_EQ(Static(g, "LevelSelection", "levelNumber"), 2);
    EXPECT_EQ(Static(g, "Upgrade", "carIndex"), 1);
    EXPECT_EQ(Static(g, "UpgradeGuns", "gunIndex"), 1);
    Ok(g, {{"cmd", "quit"}});
    EXPECT_EQ(g.Wait(), 0);
  }
  {
    Game g(binary_, dir_);
    ASSERT_TRUE(g.started());
    Ok(g, {{"cmd", "advance"}, {"seconds", 0.5}});
    Call(g, "/PageHandler", "PageHandler", "Open_Upgrade");
    Ok(g, {{"cmd", "frames"}, {"n", 1}});
    EXPECT_EQ(Static(g, "Upgrade", "carIndex"), 1);
    Call(g, "/PageHandler", "PageHandler", "Open_UpgradeGuns");
    Ok(g, {{"cmd", "frames"}, {"n", 1}});
    EXPECT_EQ(Static(g, "UpgradeGuns", "gunIndex"), 1);
    EXPECT_EQ(Pref(g, "totalCoins"), 0);
    Ok(g, {{"cmd", "quit"}});
    EXPECT_EQ(g.Wait(), 0);
  }
}

}  // namespace
}  // namespace kestrel::testing
