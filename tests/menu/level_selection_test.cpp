// Level selection: open buttons and list offsets by progress, locked levels, the loading page
// and the hand-over to the game scene.
#include "progress/game_enum.h"
#include "menu/level_selection.h"
#include "menu/page_handler.h"
#include "menu/upgrade.h"
#include "menu/upgrade_guns.h"
#include "menu_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace kestrel::testing {
namespace {

class Levels : public MenuFixture {
 protected:
  // Valid while the menu scene is loaded; after the hand-over to the game the instance tests
  // false.
  LevelSelection& page() { return *LevelSelection::instance.get(); }
  void OpenLevels() {
    PageHandler::instance->Open_LevelSelection();
    Step();
  }
};

TEST_F(Levels, OpenButtonsAndListOffsetByProgress) {
  struct Case {
    int unlocked;
    float listX;
  };
  // Unlocking 6 and 10 gives the same offset, 11 moves on to the next. 40 exceeds the 15 levels:
  // all are open and the offset stays at -2700.
  for (Case c : {Case{1, 0}, Case{6, -1400}, Case{10, -1400}, Case{11, -2700}, Case{40, -2700}}) {
    SCOPED_TRACE(c.unlocked);
    // SetUp closes the saved state, so each case writes its progress after it and before the menu
    // opens.
    SetUp();
    SavedState::SetInt(GameEnum::levelUnlocked, c.unlocked);
    OpenMenu();
    OpenLevels();
    Seconds(0.6);
    const auto& levels = page().levels;
    ASSERT_EQ(levels.size(), 15u);
    for (int i = 0; i < 15; ++i) {
      bool open = i < c.unlocked;
      EXPECT_EQ(levels[static_cast<size_t>(i)]->GetComponent<Button>()->interactable, open) << "level " << i + 1;
      // The tile's second child is the lock: with 6 unlocked it is off for indices 0 to 5 and on
      // for 6 to 14.
      EXPECT_EQ(levels[static_cast<size_t>(i)]->transform().GetChild(1)->gameObject().activeSelf(), !open) << "lock " << i + 1;
    }
    EXPECT_NEAR(page().content->transform().localPosition().x, c.listX, 0.01f);
    TearDown();
  }
}

TEST_F(Levels, ALockedLevelDoesNotStart) {
  SavedState::SetInt(GameEnum::levelUnlocked, 4);
  OpenMenu();
  OpenLevels();
  // One past the 4 unlocked: the number is stored all the same, and the wait outlasts the
  // three-second loading delay.
  page().SelectLevel(5);
  EXPECT_EQ(LevelSelection::levelNumber, 5);
  EXPECT_FALSE(page().loadingPage->activeSelf());
  Seconds(4);
  EXPECT_EQ(scene(), kMenuSceneName);
}

TEST_F(Levels, AnOpenLevelShowsLoadingThenLoadsTheGameThreeSecondsLater) {
  SavedState::SetInt(GameEnum::levelUnlocked, 4);
  SavedState::SetString(GameEnum::vehiclePurchased, "1001000000");
  SavedState::SetInt(GameEnum::latestBikeUnlocked, 3);
  OpenMenu();
  // Opening the shop makes the last purchase, bike 3, the choice; the gun shop stays closed, so
  // gunIndex is 0.
  PageHandler::instance->Open_Upgrade();
  Step();
  OpenLevels();
  page().SelectLevel(4);
  EXPECT_TRUE(page().loadingPage->activeInHierarchy());
  // 174 frames and then 12 more straddle the 180 frames of three seconds.
  Seconds(2.9);
  EXPECT_EQ(scene(), kMenuSceneName);
  Seconds(0.2);
  EXPECT_EQ(scene(), "InGame");
  // The menu's objects are gone; the choices stay readable.
  EXPECT_FALSE(LevelSelection::instance);
  EXPECT_FALSE(Upgrade::instance);
  EXPECT_EQ(LevelSelection::levelNumber, 4);
  EXPECT_EQ(Upgrade::carIndex, 3);
  EXPECT_EQ(UpgradeGuns::gunIndex, 0);
}

}  // namespace
}  // namespace kestrel::testing
