// The bike and gun shops: purchases at and below the price, owned strings, reopening on the
// last purchase, every item owned, and the hand-over index.
#include <unistd.h>

#include <filesystem>

#include "progress/game_enum.h"
#include "menu/page_handler.h"
#include "menu/upgrade.h"
#include "menu/upgrade_guns.h"
#include "menu_fixture.h"
#include "platform/ui/text.h"
#include "progress/shop_catalog.h"

namespace kestrel::testing {
namespace {

// Drives both shops through the page handler and the shops' own click methods. The index shown is
// static in Upgrade and UpgradeGuns, while balance, owned strings and latest purchase are read
// from SavedState, so the tests can compare what is displayed with what is stored.
class Shops : public MenuFixture {
 protected:
  PageHandler& handler() { return *PageHandler::instance.get(); }
  Upgrade& bikes() { return *Upgrade::instance.get(); }
  UpgradeGuns& guns() { return *UpgradeGuns::instance.get(); }
  // The frame after the switch lets the page start before a test reads or clicks anything on it.
  void OpenBikes() {
    handler().Open_Upgrade();
    Step();
  }
  void OpenGuns() {
    handler().Open_UpgradeGuns();
    Step();
  }
  // Returns the indices of all active models, so comparing with a list of one also catches an
  // empty stage or two models at once.
  std::vector<int> VisibleModels(const std::vector<Ref<GameObject>>& models) {
    std::vector<int> out;
    for (size_t i = 0; i < models.size(); ++i)
      if (models[i]->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
  // Goes forwards only and does nothing if the shop is already at or past the index. The index
  // must exist: NextClick stops at the last bike, so a target above 9 would loop forever.
  void BrowseBikesTo(int index) {
    while (Upgrade::carIndex < index) bikes().NextClick();
  }
};

TEST_F(Shops, FreshInstallOpensOnTheOwnedFirstBike) {
  OpenMenu();
  OpenBikes();
  EXPECT_EQ(Upgrade::carIndex, 0);
  EXPECT_EQ(VisibleModels(bikes().myCars), std::vector<int>{0});
  EXPECT_TRUE(bikes().selectBtn->activeSelf());
  EXPECT_FALSE(bikes().buyBtn->activeSelf());
  EXPECT_FALSE(bikes().previousBtn->activeSelf());
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(SavedState::GetInt(GameEnum::latestBikeUnlocked, -1), 0);
}

// The shops show each item's name from its record.
TEST_F(Shops, NamesComeFromTheRecords) {
  OpenMenu();
  OpenBikes();
  BrowseBikesTo(2);
  // Compared with the catalogue record rather than a fixed text, so renaming a bike in the data
  // does not break the test.
  EXPECT_EQ(bikes().bikeNameTxt->text, ShopCatalog::Bikes().items[2].name);
  OpenGuns();
  guns().NextClick();
  EXPECT_EQ(guns().gunNameTxt->text, ShopCatalog::Guns().items[1].name);
}

TEST_F(Shops, BuyingAtExactlyThePriceAndOneCoinShort) {
  OpenMenu();
  OpenBikes();
  BrowseBikesTo(2);
  const int price = bikes().vehicleCostArray[2];
  // With a price of 0 there would be no "one coin short" to try.
  ASSERT_GT(price, 0);
  EXPECT_EQ(bikes().priceText->text, std::to_string(price));
  EXPECT_TRUE(bikes().buyBtn->activeSelf());

  // One coin short: nothing is bought or written.
  SavedState::SetInt(GameEnum::totalCoins, price - 1);
  // The balance was written straight into SavedState, past the shop, so the shop has to take it up
  // before the click.
  bikes().UpdateCoinText();
  bikes().BuyButtonClick();
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), price - 1);
  EXPECT_EQ(SavedState::GetString(GameEnum::vehiclePurchased), "1000000000");
  EXPECT_EQ(SavedState::GetInt(GameEnum::latestBikeUnlocked), 0);
  EXPECT_TRUE(bikes().buyBtn->activeSelf());

  // Exactly the price: bought, 0 left, the controls switch to select.
  SavedState::SetInt(GameEnum::totalCoins, price);
  bikes().UpdateCoinText();
  bikes().BuyButtonClick();
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), 0);
  // The character at index 2 has turned to '1', and the first bike stays owned.
  EXPECT_EQ(SavedState::GetString(GameEnum::vehiclePurchased), "1010000000");
  EXPECT_EQ(SavedState::GetInt(GameEnum::latestBikeUnlocked), 2);
  EXPECT_EQ(bikes().totalCoinsText->text, "0");
  EXPECT_TRUE(bikes().selectBtn->activeSelf());
  EXPECT_FALSE(bikes().buyBtn->activeSelf());

  // Buying it again costs nothing and changes nothing.
  SavedState::SetInt(GameEnum::totalCoins, price);
  bikes().UpdateCoinText();
  // The full price is on hand again, so lack of coins cannot be the reason for a refusal. The buy
  // button is hidden by now, hence the direct call with the index.
  bikes().BuyClick(2);
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), price);
}

// Index, owned set and balance of a purchase land in the file as one transaction: a kill can
// never leave a bike owned and its coins not taken.
TEST_F(Shops, APurchaseIsOneTransaction) {
  // The process id keeps runs that go on at the same time out of each other's files.
  const std::string dir = ::testing::TempDir() + "kestrel_shops_" + std::to_string(::getpid());
  ASSERT_TRUE(SavedState::Open(dir + "/saved_state.db"));
  OpenMenu();
  OpenBikes();
  BrowseBikesTo(1);
  const int bikePrice = bikes().vehicleCostArray[1];
  // Far more than both prices together, so neither purchase can fail for want of coins.
  SavedState::SetInt(GameEnum::totalCoins, 100000000);
  bikes().UpdateCoinText();
  // Read just before the click, so the writes made while setting up are not counted.
  uint64_t commits = SavedState::commitCount();
  bikes().BuyButtonClick();
  EXPECT_EQ(SavedState::commitCount(), commits + 1);
  OpenGuns();
  guns().NextClick();
  const int gunPrice = guns().gunCostArray[1];
  commits = SavedState::commitCount();
  guns().BuyButtonClick();
  EXPECT_EQ(SavedState::commitCount(), commits + 1);
  // Closing and opening again makes the checks below read what reached the file, not what was held
  // in memory.
  SavedState::Close();
  ASSERT_TRUE(SavedState::Open(dir + "/saved_state.db"));
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), 100000000 - bikePrice - gunPrice);
  EXPECT_EQ(SavedState::GetString(GameEnum::vehiclePurchased), "1100000000");
  EXPECT_EQ(SavedState::GetString(GameEnum::gunPurchased), "1100000000");
  EXPECT_EQ(SavedState::GetInt(GameEnum::latestBikeUnlocked), 1);
  EXPECT_EQ(SavedState::GetInt(GameEnum::latestGunUnlocked), 1);
  SavedState::Close();
  std::filesystem::remove_all(dir);
}

TEST_F(Shops, ReopeningShowsTheLastPurchaseAlsoAfterARestart) {
  OpenMenu();
  // Stored before the shop opens, so no UpdateCoinText is needed here.
  SavedState::SetInt(GameEnum::totalCoins, 1000000);
  OpenBikes();
  BrowseBikesTo(4);
  bikes().BuyButtonClick();
  handler().Open_Menu();
  Step();
  OpenBikes();
  EXPECT_EQ(Upgrade::carIndex, 4);
  EXPECT_EQ(VisibleModels(bikes().myCars), std::vector<int>{4});
  EXPECT_TRUE(bikes().selectBtn->activeSelf());

  // A new menu scene (as after a restart) starts on the same bike.
  world->scenes().LoadScene(kMenuSceneName);
  Step(2);
  // The new scene starts with index 0; it is opening the shop that moves it to the latest
  // purchase.
  EXPECT_EQ(Upgrade::carIndex, 0);
  OpenBikes();
  EXPECT_EQ(Upgrade::carIndex, 4);
  EXPECT_EQ(VisibleModels(bikes().myCars), std::vector<int>{4});
}

TEST_F(Shops, LeavingOnABikeNotBoughtKeepsTheLastOwnedOne) {
  OpenMenu();
  OpenBikes();
  // Bike 6 is not owned on a fresh install, so leaving for the level page must fall back to bike
  // 0, the only one that is.
  BrowseBikesTo(6);
  EXPECT_TRUE(bikes().buyBtn->activeSelf());
  handler().Open_LevelSelection();
  Step();
  EXPECT_EQ(Upgrade::carIndex, 0);
}

TEST_F(Shops, EveryItemOwnedOpensWithSelect) {
  // Saved before the menu opens, so this also shows that start-up keeps owned strings that already
  // exist.
  SavedState::SetString(GameEnum::vehiclePurchased, "1111111111");
  SavedState::SetString(GameEnum::gunPurchased, "1111111111");
  OpenMenu();
  OpenBikes();
  // Nine steps from index 0 visit every other bike and end on index 9.
  for (int i = 0; i < 9; ++i) {
    bikes().NextClick();
    EXPECT_TRUE(bikes().selectBtn->activeSelf());
    EXPECT_FALSE(bikes().buyBtn->activeSelf());
  }
  EXPECT_EQ(Upgrade::carIndex, 9);
  EXPECT_FALSE(bikes().nextBtn->activeSelf());
  bikes().NextClick();  // stops at the last bike
  EXPECT_EQ(Upgrade::carIndex, 9);
  OpenGuns();
  EXPECT_TRUE(guns().selectBtn->activeSelf());
}

TEST_F(Shops, GunPurchaseUsesTheKeyWithTheTrailingSpace) {
  // Written without the space: not the gun shop's key.
  SavedState::SetInt("latestGunUnlocked", 3);
  OpenMenu();
  OpenGuns();
  // The 3 stored under the key without the space must not move the gun shop away from its first
  // gun.
  EXPECT_EQ(UpgradeGuns::gunIndex, 0);
  SavedState::SetInt(GameEnum::totalCoins, guns().gunCostArray[5]);
  guns().UpdateCoinText();
  while (UpgradeGuns::gunIndex < 5) guns().NextClick();
  guns().BuyButtonClick();
  // The two keys differ only in the final space and are separate entries: the purchase writes 5 to
  // one and leaves the 3 in the other.
  EXPECT_EQ(SavedState::GetInt("latestGunUnlocked "), 5);
  EXPECT_EQ(SavedState::GetInt("latestGunUnlocked"), 3);
  EXPECT_EQ(SavedState::GetString(GameEnum::gunPurchased), "1000010000");
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), 0);
  handler().Open_Menu();
  Step();
  OpenGuns();
  EXPECT_EQ(UpgradeGuns::gunIndex, 5);
  EXPECT_EQ(VisibleModels(guns().myGuns), std::vector<int>{5});
}

TEST_F(Shops, StatsFollowTheBikeShown) {
  OpenMenu();
  OpenBikes();
  bikes().NextClick();
  EXPECT_EQ(bikes().bikeSpeedTxt->text, bikes().bikeSpeed[1]);
  EXPECT_EQ(bikes().bikePowerTxt->text, "460 HP");
  // With no speed texts the shop shows no stats at all.
  bikes().bikeSpeed.clear();
  // The dash is a marker: any stat text written by the next click would replace it.
  bikes().bikeSpeedTxt->text = "-";
  bikes().NextClick();
  EXPECT_EQ(bikes().bikeSpeedTxt->text, "-");
  // Still the power of bike 1 although bike 2 is now shown, so an empty speed list holds back the
  // other stats too.
  EXPECT_EQ(bikes().bikePowerTxt->text, "460 HP");
}

TEST_F(Shops, GunCameraBobsOnceThePageHasStarted) {
  OpenMenu();
  OpenGuns();
  GameObject& cam = *guns().upgradeGunCam.get();
  // The camera may already have moved a little in the frame OpenGuns ran; the tolerance of 0.01
  // allows for that.
  float y0 = cam.transform().localPosition().y;
  Seconds(1.0);
  // One second takes the camera up by 0.1 and the next brings it back, so a full bob lasts two
  // seconds.
  EXPECT_NEAR(cam.transform().localPosition().y, y0 + 0.1f, 0.01f);
  Seconds(1.0);
  EXPECT_NEAR(cam.transform().localPosition().y, y0, 0.01f);
}

}  // namespace
}  // namespace kestrel::testing
