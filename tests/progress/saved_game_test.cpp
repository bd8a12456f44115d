#include "progress/saved_game.h"

#include <gtest/gtest.h>

#include <climits>

#include "progress/game_enum.h"
#include "progress/hand_over.h"
#include "platform/core/field_registry.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/store/saved_state.h"

using namespace kestrel;

namespace {

// A page that shows the balance, as the menu pages do.
class CoinPage : public Component {
  KESTREL_COMPONENT(CoinPage)
 public:
  int shown = -1;
  int refreshes = 0;
  void Awake() override { CoinLabels::Add(*this); }
  void UpdateCoinText() {
    ++refreshes;
    shown = SavedState::GetInt(GameEnum::totalCoins);
  }
};

// Each test starts from an empty in-memory store.
class SavedGame : public ::testing::Test {
 protected:
  void SetUp() override { SavedState::Close(); }
  void TearDown() override { SavedState::Close(); }
  static bool Logged(size_t since, const std::string& text) {
    for (const LogLine& l : LogSink::Since(since))
      if (l.text == text) return true;
    return false;
  }
};

TEST_F(SavedGame, FirstMenuStartFillsOnlyWhatIsAbsent) {
  // The welcome gift is paid in the start-up scene, before the menu's first start.
  AddCoins(500);
  size_t logStart = LogSink::Count();
  SetSavedDefaults();
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), 500);
  EXPECT_EQ(SavedState::GetString(GameEnum::vehiclePurchased), "1000000000");
  EXPECT_EQ(SavedState::GetString(GameEnum::gunPurchased), "1000000000");
  EXPECT_EQ(SavedState::GetInt(GameEnum::levelUnlocked), 1);
  EXPECT_TRUE(Logged(logStart, "totalLevelsStartSet::1"));

  // Later runs change nothing that is present.
  SavedState::SetInt(GameEnum::levelUnlocked, 7);
  SavedState::SetString(GameEnum::vehiclePurchased, "1001000000");
  SavedState::SetInt(GameEnum::totalCoins, 0);
  logStart = LogSink::Count();
  SetSavedDefaults();
  EXPECT_EQ(SavedState::GetInt(GameEnum::levelUnlocked), 7);
  EXPECT_EQ(SavedState::GetString(GameEnum::vehiclePurchased), "1001000000");
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), 0);
  EXPECT_FALSE(Logged(logStart, "totalLevelsStartSet::1"));
}

TEST_F(SavedGame, FreshInstallBalance) {
  SetSavedDefaults();
  EXPECT_TRUE(SavedState::HasKey(GameEnum::totalCoins));
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins, -1), 0);
}

TEST_F(SavedGame, AddCoinsArithmetic) {
  struct Case {
    int start;
    bool present;
    int add;
    int expected;
  } cases[] = {
      {0, false, 1000, 1000},              // absent reads as 0
      {250, true, 10000, 10250},
      {300, true, -100, 200},
      {INT_MAX, true, 1, INT_MAX},         // held at the ends of the range, never wrapped round
      {INT_MIN, true, -1, INT_MIN},
      {2147483000, true, 5000, INT_MAX},
      {-5, true, INT_MAX, INT_MAX - 5},
  };
  for (const Case& c : cases) {
    SavedState::Close();
    if (c.present) SavedState::SetInt(GameEnum::totalCoins, c.start);
    size_t logStart = LogSink::Count();
    AddCoins(c.add);
    EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), c.expected) << c.start << " + " << c.add;
    EXPECT_TRUE(Logged(logStart, "TotalCoins::" + std::to_string(c.expected)));
  }
}

TEST_F(SavedGame, LevelPaymentsWriteTheBalanceSilently) {
  World w;
  w.CreateGameObject("Menu").AddComponent<CoinPage>();
  SavedState::SetInt(GameEnum::totalCoins, INT_MAX - 10);
  const size_t logStart = LogSink::Count();
  PayLevelCoins(11);
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), INT_MAX);  // held at the top like AddCoins
  EXPECT_FALSE(Logged(logStart, "TotalCoins::" + std::to_string(INT_MAX)));
  EXPECT_EQ(w.FindObjectOfType<CoinPage>()->refreshes, 0);  // the result page shows its own
}

TEST_F(SavedGame, SpendingChecksBothBalancesAndKeepsCoinsPaidMeanwhile) {
  struct Case {
    int stored, shown, price;
    bool allowed;
  } cases[] = {
      {500, 500, 500, true},    // exactly the price
      {499, 499, 500, false},   // one coin short
      {800, 300, 500, false},   // the page showed too little
      {300, 800, 500, false},   // the page showed more than is left
      {100, 100, -1, false},    // a negative price would pay the player
  };
  for (const Case& c : cases) {
    SavedState::SetInt(GameEnum::totalCoins, c.stored);
    EXPECT_EQ(CanSpendCoins(c.shown, c.price), c.allowed) << c.stored << " " << c.shown << " " << c.price;
  }
  // Coins paid while the shop showed an older balance survive the purchase.
  SavedState::SetInt(GameEnum::totalCoins, 1000);
  AddCoins(1000);
  EXPECT_EQ(SpendCoins(1500), 500);
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), 500);
}

TEST_F(SavedGame, HandOverIsOneRecordBehindThePagesNames) {
  HandOver::Reset();
  HandOver::levelNumber = 4;
  HandOver::bikeIndex = 2;
  HandOver::gunIndex = 7;
  HandOver::cameFromMenu = true;
  TypeInfo* selection = TypeRegistry::Find("LevelSelection");
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->FindField("levelNumber")->get(nullptr), 4);
  EXPECT_EQ(TypeRegistry::Find("Upgrade")->FindField("carIndex")->get(nullptr), 2);
  EXPECT_EQ(TypeRegistry::Find("UpgradeGuns")->FindField("gunIndex")->get(nullptr), 7);
  EXPECT_EQ(TypeRegistry::Find("GameManager")->FindField("cameFromMenu")->get(nullptr), true);
  HandOver::Reset();
  EXPECT_EQ(selection->FindField("levelNumber")->get(nullptr), 0);
  EXPECT_EQ(TypeRegistry::Find("GameManager")->FindField("cameFromMenu")->get(nullptr), false);
}

TEST_F(SavedGame, LatestGunKeyHasItsTrailingSpace) {
  SavedState::SetInt("latestGunUnlocked", 5);
  EXPECT_EQ(SavedState::GetInt(GameEnum::latestGunUnlocked), 0);
  SavedState::SetInt("latestGunUnlocked ", 6);
  EXPECT_EQ(SavedState::GetInt(GameEnum::latestGunUnlocked), 6);
}

TEST_F(SavedGame, AddCoinsRefreshesOnlyPagesThatExist) {
  World w;
  w.scenes().Register("MenuLike", 1, [](World& world) { world.CreateGameObject("Menu").AddComponent<CoinPage>(); });
  w.scenes().Register("Other", 2, [](World& world) { world.CreateGameObject("Empty"); });
  w.scenes().LoadSceneNow("MenuLike");
  CoinPage* menu = w.FindObjectOfType<CoinPage>();
  ASSERT_NE(menu, nullptr);
  GameObject& hidden = w.CreateGameObject("Shop");
  auto& shop = hidden.AddComponent<CoinPage>();
  hidden.SetActive(false);  // an inactive page still exists and is refreshed
  GameObject& gone = w.CreateGameObject("Settings");
  Ref<CoinPage> goneRef(gone.AddComponent<CoinPage>());
  w.Destroy(gone);
  w.Step(1.0 / 60);
  ASSERT_FALSE(goneRef);

  AddCoins(40);
  EXPECT_EQ(menu->shown, 40);
  EXPECT_EQ(menu->refreshes, 1);
  EXPECT_EQ(shop.shown, 40);
  EXPECT_EQ(CoinLabels::count(), 2u);

  // After the scene is replaced its pages no longer exist.
  w.scenes().LoadScene(2);
  w.Step(1.0 / 60);
  EXPECT_EQ(CoinLabels::count(), 0u);
  AddCoins(1);  // must not reach a destroyed page
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), 41);
}

}  // namespace

KESTREL_REGISTER(CoinPage)
