// What the menu shows as a player meets it: the bike the next level uses on the main page's
// turntable, every page but the gun shop in front of the main stage, the model on show lit
// from the viewer's side and framed clear of the page's controls at any window size, level
// selection dragged or paged through all fifteen levels, and the shops telling owned, picked
// and unaffordable items apart.
#include <algorithm>
#include <string>
#include <vector>

#include "menu/level_selection.h"
#include "menu/level_strip.h"
#include "menu/menu_showcase.h"
#include "menu/page_handler.h"
#include "menu/upgrade.h"
#include "menu/upgrade_guns.h"
#include "menu_fixture.h"
#include "models/stage_models.h"
#include "platform/core/screen.h"
#include "platform/input/input_feed.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "progress/game_enum.h"
#include "progress/hand_over.h"
#include "support/screen_boxes.h"

namespace kestrel::testing {
namespace {

class MenuStage : public MenuFixture {
 protected:
  PageHandler& pages() { return *PageHandler::instance.get(); }
  MenuShowcase& showcase() { return *Obj("/Canvas/MenuPage").GetComponent<MenuShowcase>(); }
  LevelStrip& strip() { return *Obj("/Canvas/LevelSelectionPage").GetComponent<LevelStrip>(); }
  std::string Price(const char* page) { return Obj(std::string("/Canvas/") + page + "/PriceBar/Price").GetComponent<Text>()->text; }
  // A finger dragged across the screen from `from` by `dx` pixels, a few frames on the way.
  void Drag(Vector2 from, float dx) {
    InputFeed::Touch(5, TouchPhase::Began, from.x, from.y);
    Step();
    for (int i = 1; i <= 6; ++i) {
      InputFeed::Touch(5, TouchPhase::Moved, from.x + dx * static_cast<float>(i) / 6, from.y);
      Step();
    }
    InputFeed::Touch(5, TouchPhase::Ended, from.x + dx, from.y);
    Step();
  }
  // Where every mesh under `model` lands on screen through `cam`.
  static ScreenBox OnScreen(const GameObject& model, const Camera& cam) {
    ScreenBox box{1e9f, 1e9f, -1e9f, -1e9f, true};
    models::ForEachMeshCorner(model, [&](Vector3 corner) {
      const Vector3 s = cam.WorldToScreenPoint(corner);
      if (s.z <= 0) box.valid = false;
      box = {std::min(box.left, s.x), std::min(box.bottom, s.y), std::max(box.right, s.x), std::max(box.top, s.y), box.valid};
    });
    return box;
  }
  // The model shown now on a display set: its active slot's model (not the gun's post).
  GameObject* Shown(const char* set) {
    const Transform& t = Obj(set).transform();
    for (int i = 0; i < t.childCount(); ++i)
      if (GameObject& slot = t.GetChild(i)->gameObject(); slot.activeSelf() && slot.transform().childCount() > 0)
        return &slot.transform().GetChild(0)->gameObject();
    return nullptr;
  }
};

TEST_F(MenuStage, TheTurntableShowsTheBikeTheNextLevelUses) {
  SavedState::SetString(GameEnum::vehiclePurchased, "1001000000");
  SavedState::SetInt(GameEnum::latestBikeUnlocked, 3);
  OpenMenu();
  EXPECT_EQ(showcase().shown(), 0) << "before the shop is opened the first bike is the one ridden";
  pages().Open_Upgrade();  // opens on the last purchase, bike 3
  Step();
  EXPECT_EQ(showcase().shown(), -1) << "the shop shows its own display";
  pages().Open_Menu();
  Step();
  EXPECT_EQ(showcase().shown(), 3);
  EXPECT_EQ(HandOver::bikeIndex, 3);
  pages().Open_LevelSelection();
  Step();
  EXPECT_EQ(showcase().shown(), -1);
}

TEST_F(MenuStage, OnlyTheGunShopLooksAtTheGunStage) {
  OpenMenu();
  for (void (PageHandler::*open)() : {&PageHandler::Open_Menu, &PageHandler::Open_LevelSelection,
                                      &PageHandler::Open_Settings, &PageHandler::Close_Settings,
                                      &PageHandler::Open_Upgrade}) {
    pages().Open_UpgradeGuns();
    Step();
    ASSERT_TRUE(pages().gunUpgradeCam->enabled());
    (pages().*open)();
    Step();
    EXPECT_TRUE(pages().mainCam->enabled());
    EXPECT_FALSE(pages().gunUpgradeCam->enabled());
  }
}

TEST_F(MenuStage, TheModelOnShowIsLitFromTheViewersSideAndClearOfThePageAtAnyWindowSize) {
  struct Page {
    const char* name;
    void (PageHandler::*open)();
    const char* set;
    bool gunCamera;
  };
  const Page pagesShown[] = {{"MenuPage", &PageHandler::Open_Menu, "/MenuShowcase_Set", false},
                             {"UpgradePage", &PageHandler::Open_Upgrade, "/BikesUpgrade_Set", false},
                             {"UpgradeGunsPage", &PageHandler::Open_UpgradeGuns, "/GunsUpgrade_Set", true}};
  struct Size {
    int w, h;
  };
  for (Size size : {Size{1280, 720}, Size{1600, 900}, Size{1024, 768}, Size{2200, 900}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    Screen::SetSize(size.w, size.h);
    SetUp();
    OpenMenu();
    for (const Page& page : pagesShown) {
      SCOPED_TRACE(page.name);
      (pages().*page.open)();
      // Every bike or gun, each seen at a few points of its turn.
      for (int item = 0; item < 10; item += 3) {
        SCOPED_TRACE(item);
        if (item > 0 && page.open == &PageHandler::Open_Upgrade) {
          for (int i = 0; i < 3; ++i) Upgrade::instance->NextClick();
        } else if (item > 0 && page.open == &PageHandler::Open_UpgradeGuns) {
          for (int i = 0; i < 3; ++i) UpgradeGuns::instance->NextClick();
        } else if (item > 0) {
          break;
        }
        for (int moment = 0; moment < 4; ++moment) {
          Seconds(1.7);
          const Camera& cam = page.gunCamera ? *pages().gunUpgradeCam.get() : *pages().mainCam.get();
          ASSERT_TRUE(cam.enabled());
          GameObject* model = Shown(page.set);
          ASSERT_NE(model, nullptr);
          const ScreenBox shown = OnScreen(*model, cam);
          const ScreenBox screen{0, 0, static_cast<float>(size.w), static_cast<float>(size.h), true};
          ASSERT_TRUE(shown.Inside(screen)) << shown.str();
          // Large enough to look at: a third of the screen across or a fifth of it high.
          EXPECT_TRUE(shown.right - shown.left > size.w / 3.0f || shown.top - shown.bottom > size.h / 5.0f) << shown.str();
          for (const Button* b : Obj(std::string("/Canvas/") + page.name).GetComponentsInChildren<Button>())
            EXPECT_FALSE(shown.Overlaps(BoxOf(b->gameObject()))) << b->gameObject().name() << " " << BoxOf(b->gameObject()).str()
                                                                 << " under " << shown.str();
          for (const Text* t : Obj(std::string("/Canvas/") + page.name).GetComponentsInChildren<Text>())
            EXPECT_FALSE(shown.Overlaps(BoxOf(t->gameObject()))) << t->gameObject().name() << " " << BoxOf(t->gameObject()).str()
                                                                 << " under " << shown.str();
          // The key light falls from behind and above the viewer onto the side in view.
          const Light* key = world->FindObjectOfType<Light>();
          ASSERT_NE(key, nullptr);
          const Vector3 toLight = -key->transform().forward();
          EXPECT_GT(Vector3::Dot(toLight, -cam.transform().forward()), 0.3f);
          EXPECT_GT(toLight.y, 0.3f);
        }
      }
    }
  }
  Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight);
}

TEST_F(MenuStage, LevelSelectionDragsAndPagesThroughAllFifteen) {
  SavedState::SetInt(GameEnum::levelUnlocked, 15);
  OpenMenu();
  pages().Open_LevelSelection();
  Seconds(0.6);
  EXPECT_FLOAT_EQ(strip().x(), -2700) << "opening keeps the offset of the open levels";
  // Back to the first page by the arrows, then forward by dragging, never past either end.
  for (int i = 0; i < 4; ++i) {
    UI::Click(*strip().previousBtn.get());
    Seconds(0.4);
  }
  EXPECT_FLOAT_EQ(strip().x(), 0);
  EXPECT_FALSE(strip().previousBtn->activeSelf()) << "nothing more that way";
  const Vector2 onLevel3 = UI::ScreenCenter(Obj("/Canvas/LevelSelectionPage/Content/Level3"));
  Drag(onLevel3, -600);
  EXPECT_NEAR(strip().x(), -600, 1);
  EXPECT_EQ(LevelSelection::levelNumber, 0) << "a drag that starts on a level does not pick it";
  Drag({1200, 360}, -5000);
  EXPECT_FLOAT_EQ(strip().x(), -2700) << "a drag stops at the last page";
  EXPECT_FALSE(strip().nextBtn->activeSelf());
  // Every level can be brought on screen, and then picked with a tap.
  const ScreenBox screen{0, 0, 1280, 720, true};
  GameObject& level15 = Obj("/Canvas/LevelSelectionPage/Content/Level15");
  EXPECT_TRUE(BoxOf(level15).Inside(screen)) << BoxOf(level15).str();
  std::string why;
  EXPECT_TRUE(UI::Click(level15, &why)) << why;
  EXPECT_EQ(LevelSelection::levelNumber, 15);
}

TEST_F(MenuStage, EveryPageOfLevelSelectionShowsItsFiveLevelsWhole) {
  SavedState::SetInt(GameEnum::levelUnlocked, 15);
  OpenMenu();
  pages().Open_LevelSelection();
  Seconds(0.6);
  for (int i = 0; i < 2; ++i) {
    UI::Click(*strip().previousBtn.get());
    Seconds(0.4);
  }
  const ScreenBox screen{0, 0, 1280, 720, true};
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    for (int level = 1; level <= 15; ++level) {
      GameObject& tile = Obj("/Canvas/LevelSelectionPage/Content/Level" + std::to_string(level));
      const bool onThisPage = (level - 1) / 5 == page;
      EXPECT_EQ(BoxOf(tile).Inside(screen), onThisPage) << "level " << level << " " << BoxOf(tile).str();
    }
    if (page < 2) UI::Click(*strip().nextBtn.get());
    Seconds(0.4);
  }
}

TEST_F(MenuStage, LevelSelectionOpensWhereTheProgressIs) {
  // The offsets of the page's own rule, whatever was dragged on the last visit.
  struct Case {
    int unlocked;
    float x;
  };
  for (Case c : {Case{1, 0}, Case{6, -1400}, Case{11, -2700}}) {
    SCOPED_TRACE(c.unlocked);
    SetUp();
    SavedState::SetInt(GameEnum::levelUnlocked, c.unlocked);
    OpenMenu();
    pages().Open_LevelSelection();
    Seconds(0.6);
    EXPECT_FLOAT_EQ(strip().x(), c.x);
  }
}

TEST_F(MenuStage, ShopsShowOwnedAndSelectedInsteadOfAPriceAndSayWhyABuyIsRefused) {
  SavedState::SetInt(GameEnum::totalCoins, 100);
  OpenMenu();
  pages().Open_Upgrade();
  Step();
  Upgrade& bikes = *Upgrade::instance.get();
  EXPECT_EQ(Price("UpgradePage"), "SELECTED") << "the first bike is owned and ridden";
  bikes.NextClick();
  Step();
  const std::string price = std::to_string(bikes.vehicleCostArray[1]);
  EXPECT_EQ(Price("UpgradePage"), price);
  GameObject& note = Obj("/Canvas/UpgradePage/PriceNote");
  EXPECT_FALSE(note.activeSelf());
  const Vector3 rest = Obj("/Canvas/UpgradePage/PriceBar").transform().localPosition();
  UI::Click(*bikes.buyBtn.get());
  Seconds(0.1);
  EXPECT_TRUE(note.activeSelf()) << "a refused purchase says so";
  EXPECT_NE(note.GetComponent<Text>()->text.find(std::to_string(bikes.vehicleCostArray[1] - 100)), std::string::npos)
      << note.GetComponent<Text>()->text;
  EXPECT_NE(Obj("/Canvas/UpgradePage/PriceBar").transform().localPosition().x, rest.x) << "and the price shakes";
  Seconds(3);
  EXPECT_FALSE(note.activeSelf());
  EXPECT_FLOAT_EQ(Obj("/Canvas/UpgradePage/PriceBar").transform().localPosition().x, rest.x);
  EXPECT_EQ(SavedState::GetInt(GameEnum::totalCoins), 100) << "nothing was paid";

  SavedState::SetInt(GameEnum::totalCoins, bikes.vehicleCostArray[1]);
  bikes.UpdateCoinText();
  UI::Click(*bikes.buyBtn.get());
  Step();
  EXPECT_EQ(Price("UpgradePage"), "OWNED") << "bought, not yet picked";
  bikes.PreviousClick();
  Step();
  EXPECT_EQ(Price("UpgradePage"), "SELECTED");
  bikes.NextClick();
  bikes.SelectClick();
  Step();
  pages().Open_Upgrade();
  Step();
  EXPECT_EQ(Price("UpgradePage"), "SELECTED") << "picked with SELECT";

  // The gun shop works the same way.
  pages().Open_UpgradeGuns();
  Step();
  EXPECT_EQ(Price("UpgradeGunsPage"), "SELECTED");
  UpgradeGuns& guns = *UpgradeGuns::instance.get();
  guns.NextClick();
  Step();
  UI::Click(*guns.buyBtn.get());
  Step();
  EXPECT_TRUE(Obj("/Canvas/UpgradeGunsPage/PriceNote").activeSelf());
}

}  // namespace
}  // namespace kestrel::testing
