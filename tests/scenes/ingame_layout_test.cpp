// The game scene's HUD and pages as laid out on the 1280 x 720 screen: the first level's hints
// come one at a time in a free place, Space obeys the FIRE button's lock, the result and
// continue pages hold everything inside their panels with the values in one column, and the
// continue offer can be turned down; the HUD and pages keep their places in any window shape,
// and the gun in the hands stays clear of the controls in each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "combat/gun_holder.h"
#include "level/desktop_controls.h"
#include "level/game_manager.h"
#include "level/help_manager.h"
#include "level/level_data.h"
#include "models/gun_models.h"
#include "platform/core/scene_manager.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/input_feed.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/saved_state.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_mesh.h"
#include "progress/hand_over.h"
#include "scenes/ingame_scene.h"
#include "support/screen_boxes.h"

namespace kestrel {
namespace {

using testing::BoxOf;
using testing::ScreenBox;

constexpr double kFrame = 1.0 / 60.0;

class InGameLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    SavedState::Close();
    HandOver::Reset();  // the scene's own level 1, which shows the hints
    world.scenes().Register(kInGameSceneName, kInGameSceneIndex, [](World& w) { BuildInGameScene(w); });
    world.scenes().LoadSceneNow(kInGameSceneName);
    gm = GameManager::_instance.get();
    ASSERT_NE(gm, nullptr);
    Run(0.2);
  }
  void TearDown() override {
    SavedState::Close();
    Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight);
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) world.Step(kFrame);
  }
  GameObject& At(const std::string& path) {
    GameObject* go = world.Find("Canvas");
    Transform* t = go ? go->transform().Find(path) : nullptr;
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  }
  // The hints that show now.
  std::vector<std::string> ShownHints() {
    std::vector<std::string> shown;
    for (const char* h : {"HelpImg/HelpHand", "HelpImg/ShootText", "HelpImg/TiltImg", "HelpImg/ShootPoliceCarTxt",
                          "HUD/OpenDoorText"})
      if (At(h).activeInHierarchy()) shown.push_back(h);
    return shown;
  }
  // Every box a hint must stay clear of: the HUD's buttons and panels, the task bar, the
  // message strip, and the rider's place under the crosshair.
  void ExpectInFreeSpace(const std::string& hint) {
    const ScreenBox box = BoxOf(At(hint));
    ASSERT_TRUE(box.valid) << hint;
    for (const char* other : {"HUD/HealthBar", "HUD/TimerPanel", "HUD/TargetPanel", "HUD/PauseButton", "HUD/TaskBar",
                              "HUD/MessageStrip", "HUD/ShootButton", "HUD/BrakeButton", "HUD/ReverseButton",
                              "HUD/RidingControls/SteerLeft", "HUD/RidingControls/SteerRight",
                              "HUD/RidingControls/BoostButton", "HUD/Crosshair"})
      EXPECT_FALSE(box.Overlaps(BoxOf(At(other)))) << hint << " " << box.str() << " covers " << other << " "
                                                   << BoxOf(At(other)).str();
    EXPECT_GT(box.bottom, 360) << hint << " sits above the crosshair, clear of the rider below it";
  }

  World world;
  GameManager* gm = nullptr;
};

TEST_F(InGameLayout, FirstLevelHintsComeOneAtATimeInFreeSpace) {
  HelpManager* help = HelpManager::_instance.get();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(ShownHints(), std::vector<std::string>{"HelpImg/HelpHand"});
  ExpectInFreeSpace("HelpImg/HelpHand");

  help->ShootButtonPingPong();  // a finger went down on the aiming area a second ago
  Run(0.1);
  EXPECT_EQ(ShownHints(), std::vector<std::string>{"HelpImg/ShootText"});
  ExpectInFreeSpace("HelpImg/ShootText");

  gm->OnShootDown();
  Run(0.1);
  // Fired once, the fire hint goes; the door hint follows while the door is still shut.
  const bool opened = !At("HUD/OpenDoorText").activeSelf() && gm->startGame;
  EXPECT_EQ(ShownHints(), opened ? std::vector<std::string>{} : std::vector<std::string>{"HUD/OpenDoorText"});
  help->ShotFired(false);
  EXPECT_EQ(ShownHints(), opened ? std::vector<std::string>{} : std::vector<std::string>{"HUD/OpenDoorText"})
      << "a later shot changes nothing";
  ExpectInFreeSpace("HUD/OpenDoorText");

  help->ShowTiltHelp();
  Run(0.1);
  EXPECT_EQ(ShownHints(), std::vector<std::string>{"HelpImg/TiltImg"});
  ExpectInFreeSpace("HelpImg/TiltImg");
  help->ShowShootHelp();
  Run(0.1);
  EXPECT_EQ(ShownHints(), std::vector<std::string>{"HelpImg/ShootPoliceCarTxt"});
  ExpectInFreeSpace("HelpImg/ShootPoliceCarTxt");
}

TEST(InGameDesktopHint, TheKeyListWaitsForALevelWithoutTheFirstLevelsHints) {
  SavedState::Close();
  DesktopControls::hintEnabled = true;
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    HandOver::Reset();
    if (level != 1) {
      HandOver::levelNumber = level;
      HandOver::cameFromMenu = true;
    }
    World world;
    world.scenes().Register(kInGameSceneName, kInGameSceneIndex, [](World& w) { BuildInGameScene(w); });
    world.scenes().LoadSceneNow(kInGameSceneName);
    for (int i = 0; i < 5; ++i) world.Step(kFrame);
    Transform* keys = world.Find("Canvas")->transform().Find("DesktopControlsHint");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->gameObject().activeSelf(), level != 1) << "level 1 teaches with its own hints first";
    GameObject* help = GameManager::_instance->helpImg.get();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->activeSelf(), level == 1);
  }
  DesktopControls::hintEnabled = false;
  HandOver::Reset();
  SavedState::Close();
}

TEST_F(InGameLayout, SpaceFiresOnlyWhenTheFireButtonTakesPresses) {
  Button* fire = At("HUD/ShootButton").GetComponent<Button>();
  ASSERT_NE(fire, nullptr);
  ASSERT_FALSE(fire->interactable) << "the first level locks FIRE until the player has aimed";
  auto space = [&] {
    gm->shoot = false;
    InputFeed::Key(KeyCode::Space, true);
    world.Step(kFrame);
    const bool asked = gm->shoot;
    InputFeed::Key(KeyCode::Space, false);
    world.Step(kFrame);
    return asked;
  };
  EXPECT_FALSE(space()) << "Space is locked with the button";
  HelpManager::_instance->ShootButtonPingPong();
  EXPECT_TRUE(fire->interactable);
  EXPECT_TRUE(space()) << "and released with it";
}

// The right edge of a label's drawn glyphs, in its own units.
float RightEdgeOfGlyphs(const Text& t) {
  UiMesh mesh;
  t.BuildMesh(mesh);
  float right = -1e9f;
  for (const UiVertex& v : mesh.vertices) right = std::max(right, v.position.x);
  return right;
}

TEST_F(InGameLayout, ResultPagesKeepEverythingInsideTheirPanelsAndTheValuesInOneColumn) {
  for (const char* page : {"LevelComplete", "LevelFail", "PreLevelFail", "PausePage"}) {
    SCOPED_TRACE(page);
    GameObject& p = At(page);
    p.SetActive(true);
    const ScreenBox panel = BoxOf(At(std::string(page) + "/Panel"));
    for (Transform* child : p.transform().children()) {
      GameObject& c = child->gameObject();
      if (c.name() == "Panel" || !c.activeSelf()) continue;
      EXPECT_TRUE(BoxOf(c).Inside(panel)) << c.name() << " " << BoxOf(c).str() << " leaves the panel " << panel.str();
    }
    p.SetActive(false);
  }
  // The values carry the page's own leading and trailing spaces; the digits still line up.
  gm->levelComplete->SetActive(true);
  Run(0.1);
  std::vector<float> edges;
  for (const char* row : {"CopsKilled", "LevelReward", "KilledBonus", "TotalScore", "TotalCoins"}) {
    const Text* t = At(std::string("LevelComplete/") + row).GetComponent<Text>();
    ASSERT_NE(t, nullptr);
    ASSERT_FALSE(t->text.empty()) << row;
    edges.push_back(RightEdgeOfGlyphs(*t));
  }
  Text& reward = *At("LevelComplete/LevelReward").GetComponent<Text>();
  ASSERT_EQ(reward.text.back(), ' ') << "the reward keeps its space";
  // Glyphs differ by a fraction of a unit at their right edge; a space is about nine.
  for (float e : edges) EXPECT_NEAR(e, edges.front(), 2.0f);
  reward.trimSpaces = false;
  EXPECT_GT(std::fabs(RightEdgeOfGlyphs(reward) - edges.front()), 5.0f) << "laid out with its space it would stand out";
  EXPECT_EQ(At("LevelComplete/NextButton/Caption").GetComponent<Text>()->text, "MENU") << "it goes to the menu";
}

// Each page's panel is as tall as what it holds: at every window shape its shown parts sit
// inside it without covering one another (the ring's parts share one place), with the same
// margin above the first and below the last, and no empty band.
TEST_F(InGameLayout, PagePanelsHugTheirContentWithEvenMarginsAtAnyWindowShape) {
  struct Shape {
    int width, height;
  };
  const auto stacked = [](const std::string& a, const std::string& b) {
    const auto ring = [](const std::string& n) { return n == "Ring" || n == "RingBack" || n == "Seconds"; };
    return ring(a) && ring(b);
  };
  for (const Shape s : {Shape{1280, 720}, Shape{1024, 768}, Shape{1920, 1080}, Shape{2560, 1080}, Shape{800, 600}}) {
    Screen::SetSize(s.width, s.height);
    Run(0.05);
    // Reference units to pixels: the canvas scales with the geometric mean of the two ratios.
    const float scale = std::sqrt(static_cast<float>(s.width) / 1280.0f * static_cast<float>(s.height) / 720.0f);
    for (const char* page : {"LevelComplete", "LevelFail", "PreLevelFail", "PausePage"}) {
      SCOPED_TRACE(std::string(page) + " at " + std::to_string(s.width) + "x" + std::to_string(s.height));
      GameObject& p = At(page);
      p.SetActive(true);
      const ScreenBox panel = BoxOf(At(std::string(page) + "/Panel"));
      std::vector<std::pair<std::string, ScreenBox>> parts;
      float top = -1e9f, bottom = 1e9f;
      for (Transform* child : p.transform().children()) {
        GameObject& c = child->gameObject();
        if (c.name() == "Panel" || !c.activeSelf()) continue;
        const ScreenBox box = BoxOf(c);
        EXPECT_TRUE(box.Inside(panel)) << c.name() << " " << box.str() << " leaves the panel " << panel.str();
        for (const auto& [name, other] : parts) {
          if (stacked(name, c.name())) continue;
          EXPECT_FALSE(box.Overlaps(other, 0.5f)) << c.name() << " " << box.str() << " covers " << name << " "
                                                  << other.str();
        }
        parts.emplace_back(c.name(), box);
        top = std::max(top, box.top);
        bottom = std::min(bottom, box.bottom);
      }
      ASSERT_FALSE(parts.empty());
      const float above = panel.top - top, below = bottom - panel.bottom;
      EXPECT_NEAR(above, below, 1.5f) << "margins above and below differ";
      EXPECT_LE(std::max(above, below), 40 * scale) << "an empty band in the panel";
      p.SetActive(false);
    }
  }
}

// The continue offer's timer: the ring empties as the offer's seconds run and shows the whole
// seconds left inside it, reddening towards the end; when it is empty the fail page follows.
TEST_F(InGameLayout, TheContinueRingEmptiesWithTheTimeLeftAndShowsTheSeconds) {
  const float total = gm->preLfTime;
  ASSERT_GT(total, 2.0f);
  Image* ring = At("PreLevelFail/Ring").GetComponent<Image>();
  Text* seconds = At("PreLevelFail/Seconds").GetComponent<Text>();
  ASSERT_NE(ring, nullptr);
  ASSERT_NE(seconds, nullptr);
  gm->ShowPreLevelFail();
  world.Step(kFrame);
  const Color fullColor = ring->color;
  EXPECT_EQ(seconds->text, std::to_string(static_cast<int>(std::ceil(total))));
  double elapsed = kFrame;
  for (const double at : {0.5, 1.7, 2.5, total - 0.3}) {
    SCOPED_TRACE(at);
    Run(at - elapsed);
    elapsed = at;
    const double left = total - at;
    EXPECT_NEAR(ring->fillAmount, left / total, 0.02);
    EXPECT_EQ(seconds->text, std::to_string(static_cast<int>(std::ceil(left - 0.01))));
  }
  EXPECT_NE(ring->color, fullColor) << "the last part of the ring turns";
  EXPECT_TRUE(gm->preLevelFail->activeSelf());
  Run(0.5);
  EXPECT_FALSE(gm->preLevelFail->activeSelf());
  EXPECT_TRUE(gm->levelFail->activeSelf()) << "the empty ring ends the offer";
}

TEST_F(InGameLayout, NoThanksEndsTheContinueOfferAtOnceAndPaysOnce) {
  gm->ShowPreLevelFail();
  Run(0.5);
  ASSERT_TRUE(gm->isPreLf);
  GameObject& noThanks = At("PreLevelFail/NoThanksButton");
  noThanks.GetComponent<Button>()->onClick.Invoke();
  world.Step(kFrame);
  EXPECT_FALSE(gm->isPreLf);
  EXPECT_FALSE(gm->preLevelFail->activeSelf());
  EXPECT_TRUE(gm->levelFail->activeSelf()) << "the fail page follows at once, not when the ring runs out";
  const int paid = SavedState::GetInt("totalCoins");
  gm->DeclineContinue();  // a second tap
  Run(6);
  EXPECT_EQ(SavedState::GetInt("totalCoins"), paid);
  EXPECT_TRUE(gm->levelFail->activeSelf());
}

// Where a held gun lands on the screen: the box around the corners of its visible parts as the
// gun camera sees them.
ScreenBox HeldGunBox(GameObject& gun, const Camera& view) {
  ScreenBox b{1e9f, 1e9f, -1e9f, -1e9f, true};
  std::vector<Transform*> open{&gun.transform()};
  while (!open.empty()) {
    Transform* t = open.back();
    open.pop_back();
    if (!t->gameObject().activeInHierarchy()) continue;
    for (Transform* c : t->children()) open.push_back(c);
    const MeshRenderer* r = t->gameObject().GetComponent<MeshRenderer>();
    if (!r || !r->mesh || t->gameObject().layer() != GunHolder::kHeldGunLayer) continue;
    const Bounds& m = r->mesh->bounds();
    for (int k = 0; k < 8; ++k) {
      const Vector3 corner{k & 1 ? m.max.x : m.min.x, k & 2 ? m.max.y : m.min.y, k & 4 ? m.max.z : m.min.z};
      const Vector3 s = view.WorldToScreenPoint(t->TransformPoint(corner));
      b.left = std::min(b.left, s.x);
      b.right = std::max(b.right, s.x);
      b.bottom = std::min(b.bottom, s.y);
      b.top = std::max(b.top, s.y);
    }
  }
  return b;
}

// Each of the ten guns at several window shapes: drawn in the right half of the view, off every
// control and panel, over no more than a small part of the screen, and pointing at the
// crosshair (its muzzle to the left of its grip).
TEST_F(InGameLayout, EveryHeldGunSitsAtTheSideClearOfTheControlsAtAnyWindowShape) {
  GameObject* gunCameraObject = world.Find("Cameras/Pivot/Main Camera/GunCamera");
  ASSERT_NE(gunCameraObject, nullptr);
  const Camera& view = *gunCameraObject->GetComponent<Camera>();
  ASSERT_EQ(gm->playerGuns.size(), 10u);
  struct Shape {
    int width, height;
  };
  for (const Shape shape : {Shape{1280, 720}, Shape{1920, 1080}, Shape{960, 720}, Shape{1720, 720}, Shape{800, 600}}) {
    Screen::SetSize(shape.width, shape.height);
    for (size_t i = 0; i < gm->playerGuns.size(); ++i) {
      for (size_t j = 0; j < gm->playerGuns.size(); ++j) gm->playerGuns[j]->SetActive(i == j);
      Run(0.1);
      const std::string where = "gun " + std::to_string(i) + " at " + std::to_string(shape.width) + "x" +
                                std::to_string(shape.height);
      const ScreenBox gun = HeldGunBox(*gm->playerGuns[i], view);
      const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
      const ScreenBox onScreen{std::max(gun.left, 0.0f), std::max(gun.bottom, 0.0f), std::min(gun.right, w),
                               std::min(gun.top, h), true};
      EXPECT_GT(onScreen.right - onScreen.left, w * 0.06f) << where << " shows " << gun.str();
      EXPECT_GT(gun.left, w * 0.5f) << where << " " << gun.str() << " reaches into the left half";
      const float share = (onScreen.right - onScreen.left) * (onScreen.top - onScreen.bottom) / (w * h);
      EXPECT_LT(share, 0.09f) << where << " " << gun.str() << " covers too much of the view";
      for (const char* control : {"HUD/ShootButton", "HUD/BrakeButton", "HUD/ReverseButton", "HUD/PauseButton",
                                  "HUD/TargetPanel", "HUD/TimerPanel", "HUD/HealthBar", "HUD/Crosshair",
                                  "HUD/RidingControls/BoostButton", "HUD/RidingControls/SteerRight"})
        EXPECT_FALSE(gun.Overlaps(BoxOf(At(control)))) << where << " " << gun.str() << " covers " << control << " "
                                                      << BoxOf(At(control)).str();
      const Transform* muzzle = gm->playerGuns[i]->transform().Find(models::kMuzzleName);
      if (!muzzle)  // under a part of the model
        for (Transform* c : gm->playerGuns[i]->transform().children())
          if (!muzzle) muzzle = c->Find(models::kMuzzleName);
      ASSERT_NE(muzzle, nullptr) << where;
      const Vector3 tip = view.WorldToScreenPoint(muzzle->position());
      const Vector3 grip = view.WorldToScreenPoint(gm->playerGuns[i]->transform().position());
      EXPECT_LT(tip.x, grip.x) << where << ": the barrel points in towards the crosshair";
      EXPECT_GT(tip.z, grip.z) << where << ": and away from the eye";
    }
  }
  Screen::SetSize(1280, 720);
}

TEST_F(InGameLayout, EveryWindowShapeKeepsTheHudOnScreenApartAndThePagesWhole) {
  const std::vector<std::string> controls = {
      "HUD/HealthBar",   "HUD/TimerPanel",    "HUD/TargetPanel",    "HUD/PauseButton",
      "HUD/ShootButton", "HUD/BrakeButton",   "HUD/ReverseButton",  "HUD/RidingControls/SteerLeft",
      "HUD/RidingControls/SteerRight",        "HUD/RidingControls/BoostButton", "HUD/Crosshair"};
  struct Shape {
    int width, height;
  };
  // Wide, narrow, small and large windows, each resized to from the one before.
  for (const Shape s : {Shape{1920, 1080}, Shape{1024, 768}, Shape{2560, 1080}, Shape{800, 600}, Shape{1280, 720}}) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    Screen::SetSize(s.width, s.height);
    Run(0.1);
    const ScreenBox screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height), true};
    for (size_t i = 0; i < controls.size(); ++i) {
      const ScreenBox a = BoxOf(At(controls[i]));
      EXPECT_TRUE(a.Inside(screen)) << controls[i] << " " << a.str() << " leaves the screen";
      for (size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(a.Overlaps(BoxOf(At(controls[j])))) << controls[i] << " " << a.str() << " covers " << controls[j]
                                                         << " " << BoxOf(At(controls[j])).str();
    }
    for (const char* page : {"LevelComplete", "LevelFail", "PreLevelFail", "PausePage"}) {
      At(page).SetActive(true);
      const ScreenBox panel = BoxOf(At(std::string(page) + "/Panel"));
      EXPECT_TRUE(panel.Inside(screen)) << page << " " << panel.str() << " leaves the screen";
      At(page).SetActive(false);
    }
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->aspect(), static_cast<float>(s.width) / static_cast<float>(s.height)) << "the view is not stretched";
  }
}

}  // namespace
}  // namespace kestrel
