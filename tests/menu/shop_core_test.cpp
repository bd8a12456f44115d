// The shared shop steps on a small shop of three items: the count comes from the prices, the
// purchase writes index, owned set and balance, and an unbought item is never handed over.
#include "menu/shop_core.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/store/saved_state.h"
#include "progress/game_enum.h"
#include "progress/shop_rules.h"

namespace kestrel {
namespace {

// Holds everything a ShopView is built from. Core() makes a new ShopCore for each call, so
// whatever must last from one call to the next, such as the index and the balance, lives in these
// fields or in SavedState. The Text refs and `loading` stay empty, so the shop steps run here
// without labels.
struct SmallShop : ::testing::Test {
  World w;
  int index = 0, cost = 0, totalCoins = 0, lastBought = 0, lastOwned = 0;
  std::vector<Ref<GameObject>> models;
  Ref<GameObject> next, previous, select, buy, loading;
  Ref<Text> price, coins, stats[4], name, note;
  int selected = 0;
  std::vector<int> costs{0, 100, 250};
  std::string purchased;
  std::vector<std::string> columns[4], names{"A", "B", "C"};
  const std::string ownedKey = "ownedThings", latestKey = "latestThing";

  void SetUp() override {
    SavedState::Close();
    for (int i = 0; i < 3; ++i) models.emplace_back(&w.CreateGameObject("Model" + std::to_string(i)));
    for (Ref<GameObject>* b : {&next, &previous, &select, &buy}) *b = &w.CreateGameObject("Button");
    // For three items this is "100": the first is owned, and buying item 2 later turns it into
    // "101".
    SavedState::SetString(ownedKey, OwnedAtStart(3));
  }
  void TearDown() override { SavedState::Close(); }
  ShopCore Core() {
    // The values are matched by position, so their order must follow ShopView; two neighbours of
    // the same type could be swapped and still compile.
    return ShopCore(ShopView{index, models, next, previous, select, buy, price, cost, costs, coins, totalCoins, purchased,
                             loading, {&stats[0], &stats[1], &stats[2], &stats[3]},
                             {&columns[0], &columns[1], &columns[2], &columns[3]}, name, names, lastBought, lastOwned, ownedKey,
                             latestKey, selected, note});
  }
};

TEST_F(SmallShop, BrowsesAsFarAsThereArePrices) {
  Core().Open();
  EXPECT_TRUE(Core().Next());
  EXPECT_TRUE(Core().Next());
  EXPECT_EQ(index, 2);
  // Two steps lead from 0 to 2, the last index that has a price, so the third is refused and the
  // index stays put.
  EXPECT_FALSE(Core().Next());
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(models[2]->activeSelf());
  EXPECT_FALSE(models[1]->activeSelf());
  EXPECT_FALSE(next->activeSelf());
}

TEST_F(SmallShop, BuyingWritesTheItemsAndTheBalance) {
  // 300 pays for item 2 at 250 and leaves 50, too little for item 1 at 100.
  SavedState::SetInt(GameEnum::totalCoins, 300);
  Core().Open();
  EXPECT_FALSE(Core().Buy(3)) << "there is no fourth item";
  EXPECT_TRUE(Core().Buy(2));
  EXPECT_EQ(SavedState::GetString(ownedKey), "101");
  EXPECT_EQ(SavedState::GetInt(latestKey), 2);
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), 50);
  EXPECT_EQ(totalCoins, 50);
  EXPECT_FALSE(Core().Buy(2)) << "never twice";
  EXPECT_FALSE(Core().Buy(1)) << "50 coins do not buy 100";
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), 50);
  // Item 0 costs 0, which 50 coins would cover, so it is ownership that refuses this purchase.
  EXPECT_FALSE(Core().Buy(0)) << "owned from the start";
  EXPECT_FALSE(OwnsAll(SavedState::GetString(ownedKey), 3));
  EXPECT_TRUE(OwnsAll("111", 3));
}

TEST_F(SmallShop, LeavingOnAnUnboughtItemHandsOverTheLastOwned) {
  Core().Open();
  // Item 0 is owned and shown first. The step to item 1 is then refused by ShowOwned, and Close
  // puts the index back to 0.
  Core().ShowOwned(index);
  Core().Next();
  EXPECT_FALSE(Core().ShowOwned(index));
  Core().Close();
  EXPECT_EQ(index, 0);
}

}  // namespace
}  // namespace kestrel
