// Page switching, cameras, the ad scheduler calls and the exit pop-up's back key.
#include <array>
#include <vector>

#include "ads/ad_manager.h"
#include "level/game_manager.h"
#include "menu/exit_pop_up.h"
#include "progress/game_enum.h"
#include "progress/saved_game.h"
#include "menu/menu.h"
#include "menu/menu_camera.h"
#include "platform/core/screen.h"
#include "menu/page_handler.h"
#include "menu_fixture.h"
#include "platform/core/log.h"
#include "platform/input/input_feed.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"

namespace kestrel::testing {
namespace {

using Page = PageHandler::pageTypeEnum;
// VisiblePages tests these paths and reports in this order. A page whose path is not listed here
// would not show up in the one-page checks.
const char* const kPages[] = {"/Canvas/MenuPage", "/Canvas/UpgradePage", "/Canvas/UpgradeGunsPage",
                              "/Canvas/LevelSelectionPage", "/Canvas/SettingsPage"};

// Reads the outcome of a page switch from two sides: the log tells which pages the ad scheduler
// was told about, and the scene tells which page objects are active. The tests compare whole
// lists, so a surplus entry fails as surely as a lacking one.
class Pages : public MenuFixture {
 protected:
  // The pages the scheduler was told about since log line `from`, in order.
  static std::vector<std::string> RunActionsPages(size_t from) {
    std::vector<std::string> out;
    // Finding the prefix at position 0 means the line starts with it, and cutting it off leaves
    // the page name: "----- RunActions pageType=Menu" yields "Menu".
    const std::string prefix = "----- RunActions pageType=";
    for (const LogLine& l : LogSink::Since(from))
      if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text.substr(prefix.size()));
    return out;
  }
  std::vector<std::string> VisiblePages() {
    std::vector<std::string> out;
    for (const char* p : kPages)
      if (Active(p)) out.push_back(p);
    return out;
  }
  // Looks the static instance up at each call, so no reference outlives a reload of the menu
  // scene. It is dereferenced unchecked, so call this only once the menu is open.
  PageHandler& handler() { return *PageHandler::instance.get(); }
};

TEST_F(Pages, MenuStartFillsSavedDefaultsAndShowsTheMainMenu) {
  // Cleared first, so that a true value afterwards can only come from opening the menu.
  GameManager::cameFromMenu = false;
  OpenMenu();
  EXPECT_TRUE(GameManager::cameFromMenu) << "the level set-up takes the menu's choices";
  // The flag is static and would otherwise stay set for whatever test runs next.
  GameManager::cameFromMenu = false;
  ASSERT_TRUE(PageHandler::instance);
  EXPECT_EQ(VisiblePages(), std::vector<std::string>{"/Canvas/MenuPage"});
  EXPECT_EQ(handler().pageType, Page::menu);
  // One character per bike, with '1' for owned: at the start only the bike at index 0 belongs to
  // the player.
  EXPECT_EQ(SavedState::GetString(GameEnum::vehiclePurchased), "1000000000");
  EXPECT_EQ(SavedState::GetInt(GameEnum::levelUnlocked), 1);
  EXPECT_TRUE(handler().mainCam->enabled());
  EXPECT_FALSE(handler().gunUpgradeCam->enabled());
  EXPECT_FALSE(Active("/BikesUpgrade_Set"));
  EXPECT_FALSE(Active("/GunsUpgrade_Set"));
}

TEST_F(Pages, EachOpeningLeavesOnePageAndTheRightSetsAndCameras) {
  OpenMenu();
  // One page switch and the state it must leave: the only visible page, the page type, whether the
  // bike and gun sets are active, and which of the two cameras is enabled.
  struct Case {
    void (PageHandler::*op)();
    const char* page;
    Page type;
    bool bikes, guns, mainCam, gunCam;
  };
  // In this order: the gun shop swaps to the gun camera, and every other page swaps back (a
  // page after the gun shop must not keep the gun stage behind it).
  const Case cases[] = {
      {&PageHandler::Open_UpgradeGuns, "/Canvas/UpgradeGunsPage", Page::upgradeGuns, false, true, false, true},
      {&PageHandler::Open_Menu, "/Canvas/MenuPage", Page::menu, false, false, true, false},
      {&PageHandler::Open_UpgradeGuns, "/Canvas/UpgradeGunsPage", Page::upgradeGuns, false, true, false, true},
      {&PageHandler::Open_LevelSelection, "/Canvas/LevelSelectionPage", Page::levelselection, false, false, true, false},
      {&PageHandler::Open_UpgradeGuns, "/Canvas/UpgradeGunsPage", Page::upgradeGuns, false, true, false, true},
      {&PageHandler::Open_Settings, "/Canvas/SettingsPage", Page::settings, false, false, true, false},
      {&PageHandler::Open_Upgrade, "/Canvas/UpgradePage", Page::upgrade, true, false, true, false},
      {&PageHandler::Close_Settings, "/Canvas/MenuPage", Page::menu, false, false, true, false},
      {&PageHandler::Open_UpgradeGuns, "/Canvas/UpgradeGunsPage", Page::upgradeGuns, false, true, false, true},
      {&PageHandler::Open_Upgrade, "/Canvas/UpgradePage", Page::upgrade, true, false, true, false},
  };
  // The rows share one open menu with no reset between them, so each starts from what the row
  // before left. The second row, for example, begins with the gun camera on and must turn it off.
  for (const Case& c : cases) {
    (handler().*c.op)();
    Step();
    SCOPED_TRACE(c.page);
    // Equality with a list of one fails both when the wrong page shows and when the previous page
    // stays visible beside the right one.
    EXPECT_EQ(VisiblePages(), std::vector<std::string>{c.page});
    EXPECT_EQ(handler().pageType, c.type);
    EXPECT_EQ(Active("/BikesUpgrade_Set"), c.bikes);
    EXPECT_EQ(Active("/GunsUpgrade_Set"), c.guns);
    EXPECT_EQ(handler().mainCam->enabled(), c.mainCam);
    EXPECT_EQ(handler().gunUpgradeCam->enabled(), c.gunCam);
  }
}

TEST_F(Pages, AdCallsOnlyWhenTheSchedulerExistsAndNotForSettings) {
  // Marked before the menu opens, so that lines logged during the opening count as well.
  size_t from = LogSink::Count();
  OpenMenu();  // no scheduler: switching works and calls nothing
  handler().Open_Upgrade();
  EXPECT_TRUE(RunActionsPages(from).empty());

  // A scheduler past its start-up (the menu is open), so it only listens.
  SavedState::SetString("IsGotWelcomeGift", "true");
  GameObject& adsObject = world->CreateGameObject("AdManager");
  adsObject.AddComponent<AdManager>().IsMenuLoaded = true;
  // Keeps the scheduler alive through the scene load at the end of this test, where it has to hear
  // from the new menu.
  world->DontDestroyOnLoad(adsObject);
  // A new mark leaves out whatever was logged while the scheduler was being set up.
  from = LogSink::Count();
  handler().Open_Menu();
  handler().Open_LevelSelection();
  handler().Open_Upgrade();
  handler().Open_UpgradeGuns();
  handler().Open_Settings();
  handler().Close_Settings();
  using Pages = std::vector<std::string>;
  // Six calls give four names: opening settings reports nothing, and neither does closing them,
  // although that leads back to the menu page. The extra parentheses keep the commas inside the
  // braces from splitting the macro's arguments.
  EXPECT_EQ(RunActionsPages(from), (Pages{"Menu", "LvlSelection", "Upgrade", "UpgradeGun"}));

  // A fresh menu scene reports its first page too.
  from = LogSink::Count();
  world->scenes().LoadScene(kMenuSceneName);
  Step(2);
  EXPECT_EQ(RunActionsPages(from), (Pages{"Menu"}));
}

TEST_F(Pages, BackKeyTogglesTheExitPopUpWithoutNetwork) {
  OpenMenu();
  ExitPopUp& exit = *ExitPopUp::instance.get();
  EXPECT_FALSE(Active("/Canvas/ExitPopUp/ExitInNoNet"));
  auto pressBack = [&] {
    // The key is down for one frame and up for the next, so every call of this helper starts from
    // a released key.
    InputFeed::Key(KeyCode::Escape, true);
    Step();
    InputFeed::Key(KeyCode::Escape, false);
    Step();
  };
  pressBack();
  EXPECT_TRUE(exit.isNativeExtiOpened);
  EXPECT_TRUE(Active("/Canvas/ExitPopUp/ExitInNoNet"));
  // The panel slides in from 1000 over 0.4 s; the buttons pop in after it.
  GameObject& panel = Obj("/Canvas/ExitPopUp/ExitInNoNet/PopUp");
  // Only the frames of the key press have passed, so the panel must still be well on its way. The
  // loose bound of 100 avoids tying the test to the exact curve of the slide.
  EXPECT_GT(panel.transform().localPosition().y, 100);
  EXPECT_LT(exit.YesBtn->transform().localScale().x, 0.01f);
  // One second is ample for the 0.4 s slide and for the buttons that follow it.
  Seconds(1.0);
  EXPECT_NEAR(panel.transform().localPosition().y, 0, 1e-3);
  EXPECT_NEAR(exit.YesBtn->transform().localScale().x, 1, 1e-3);
  EXPECT_NEAR(exit.NoBtn->transform().localScale().x, 1, 1e-3);

  pressBack();
  EXPECT_FALSE(exit.isNativeExtiOpened);
  EXPECT_FALSE(Active("/Canvas/ExitPopUp/ExitInNoNet"));

  // Opens the pop-up a second time to try the other way out. No frame runs after NoClick, so the
  // call itself has to close the panel.
  pressBack();
  exit.NoClick();
  EXPECT_FALSE(exit.isNativeExtiOpened);
  EXPECT_FALSE(Active("/Canvas/ExitPopUp/ExitInNoNet"));
}

TEST_F(Pages, CoinLabelsFollowAddCoins) {
  OpenMenu();
  AddCoins(2500);
  // The label shows the whole balance, so this text relies on the test starting with no coins.
  EXPECT_EQ(Menu::instance->totalCoinsText->text, "2500");
}

}  // namespace
}  // namespace kestrel::testing

namespace kestrel::testing {
namespace {

TEST_F(Pages, MenuCameraDriftsSlowlyTheWayOfTheLastDrag) {
  OpenMenu();
  MenuCamera& cam = *MenuCamera::mee.get();
  Transform& rig = cam._tempRig->transform();
  auto yawAfter = [&](double s) {
    float y0 = rig.eulerAngles().y;
    Seconds(s);
    // DeltaAngle gives the signed shortest way round, so passing through 0 does no harm: from 2 to
    // 357 degrees reads as -5, not 355. It can tell the direction only for turns of less than 180
    // degrees.
    return Mathf::DeltaAngle(y0, rig.eulerAngles().y);
  };
  // No input: 0.05 x response x 50 degrees a second, negative.
  EXPECT_NEAR(yawAfter(1.0), -5, 0.2f);
  // A drag to the right, then let go: the same speed the other way.
  InputFeed::Mouse(400, 300, 0, true);
  // Press, move and release each get a frame of their own, so the drag has a starting point at 400
  // and then a move of 460 - 400 = 60 pixels.
  Step();
  InputFeed::Mouse(460, 300);
  Step();
  InputFeed::Mouse(460, 300, 0, false);
  // These frames keep the drag's own movement out of the second that yawAfter measures.
  Step(30);
  EXPECT_GT(cam.tempXDiff, 0);
  EXPECT_NEAR(yawAfter(1.0), 5, 0.2f);
}

TEST_F(Pages, AfterTheWindowWidensADragOnItsNewRightPartStillTurnsTheStage) {
  OpenMenu();
  MenuCamera& cam = *MenuCamera::mee.get();
  Screen::SetSize(1920, 720);
  Step();
  // Leftwards, from beyond the old 1280-pixel edge.
  InputFeed::Mouse(1700, 300, 0, true);
  Step();
  // Both ends of the drag lie beyond 1280, so no part of it falls within the old width. The move
  // of 1640 - 1700 = -60 gives the negative sign expected below.
  InputFeed::Mouse(1640, 300);
  Step();
  InputFeed::Mouse(1640, 300, 0, false);
  Step();
  // The screen size is static, so it is put back before the test ends and later tests start at the
  // usual size.
  Screen::SetSize(1280, 720);
  EXPECT_LT(cam.tempXDiff, 0) << "the drag was heard";
}

}  // namespace
}  // namespace kestrel::testing
