#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_fixture.h"

namespace kestrel::test {
namespace {

class EventsTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    shoot = &MakeButton("Shoot", {1, 0}, {-50, 50}, {200, 200});   // x 1030..1230, y 50..250
    brake = &MakeButton("Brake", {0, 0}, {50, 50}, {200, 200});    // x 50..250
    counters = &world.CreateGameObject("Counters");
    shootCount = &counters->AddComponent<EventCounter>();
    brakeCount = &counters->AddComponent<EventCounter>();
    shootCount->Watch(*shoot);
    brakeCount->Watch(*brake);
  }
  static constexpr Vector2 kOnShoot{1130, 150}, kOnBrake{150, 150}, kNowhere{640, 400};

  Button* shoot = nullptr;
  Button* brake = nullptr;
  GameObject* counters = nullptr;
  EventCounter* shootCount = nullptr;
  EventCounter* brakeCount = nullptr;
};

void ExpectCounts(const EventCounter& c, int presses, int releases, int clicks) {
  EXPECT_EQ(c.presses, presses);
  EXPECT_EQ(c.releases, releases);
  EXPECT_EQ(c.clicks, clicks);
}

TEST_F(EventsTest, TapPressesReleasesAndClicks) {
  Touch(0, TouchPhase::Began, kOnShoot);
  ExpectCounts(*shootCount, 1, 0, 0);
  EXPECT_TRUE(shoot->isPressed());
  Touch(0, TouchPhase::Ended, kOnShoot);
  ExpectCounts(*shootCount, 1, 1, 1);
  ExpectCounts(*brakeCount, 0, 0, 0);
}

TEST_F(EventsTest, ReleaseOutsideGivesReleaseButNoClick) {
  Touch(3, TouchPhase::Began, kOnShoot);
  Touch(3, TouchPhase::Moved, kNowhere);
  Touch(3, TouchPhase::Ended, kNowhere);
  ExpectCounts(*shootCount, 1, 1, 0);
}

TEST_F(EventsTest, NonInteractableButtonTakesNothing) {
  shoot->interactable = false;
  Tap(0, kOnShoot);
  ExpectCounts(*shootCount, 0, 0, 0);
  EXPECT_EQ(shoot->currentTint(), shoot->disabledColor);
  // A CanvasGroup above locks it the same way.
  shoot->interactable = true;
  auto& group = canvasObject->AddComponent<CanvasGroup>();
  group.interactable = false;
  Tap(0, kOnShoot);
  ExpectCounts(*shootCount, 0, 0, 0);
  group.interactable = true;
  Tap(0, kOnShoot);
  ExpectCounts(*shootCount, 1, 1, 1);
}

// A press taken while interactable is still released if the button is locked meanwhile.
TEST_F(EventsTest, ReleasePairsWithAcceptedPress) {
  Touch(0, TouchPhase::Began, kOnBrake);
  brake->interactable = false;
  Touch(0, TouchPhase::Ended, kOnBrake);
  ExpectCounts(*brakeCount, 1, 1, 0);
}

TEST_F(EventsTest, TwoFingersHoldTwoButtons) {
  Touch(1, TouchPhase::Began, kOnBrake);
  Touch(2, TouchPhase::Began, kOnShoot);
  EXPECT_TRUE(brake->isPressed());
  EXPECT_TRUE(shoot->isPressed());
  EXPECT_TRUE(UI::IsPointerOverUI(1));
  EXPECT_TRUE(UI::IsPointerOverUI(2));
  Touch(1, TouchPhase::Ended, kOnBrake);
  ExpectCounts(*brakeCount, 1, 1, 1);
  ExpectCounts(*shootCount, 1, 0, 0);
  EXPECT_TRUE(shoot->isPressed());
  // The second finger sliding onto the other button does not press it.
  Touch(2, TouchPhase::Moved, kOnBrake);
  Touch(2, TouchPhase::Ended, kOnBrake);
  ExpectCounts(*shootCount, 1, 1, 0);
  ExpectCounts(*brakeCount, 1, 1, 1);
}

TEST_F(EventsTest, PointerOverUiFollowsEachFinger) {
  Touch(0, TouchPhase::Began, kNowhere);
  Touch(1, TouchPhase::Began, kOnShoot);
  EXPECT_FALSE(UI::IsPointerOverUI(0));
  EXPECT_TRUE(UI::IsPointerOverUI(1));
  EXPECT_FALSE(UI::IsPointerOverUI(7));
  Touch(0, TouchPhase::Moved, kOnBrake);
  EXPECT_TRUE(UI::IsPointerOverUI(0));
  Touch(1, TouchPhase::Ended, kOnShoot);
  EXPECT_FALSE(UI::IsPointerOverUI(1));
  // A finger cleared away without an end event is cancelled: release, no click.
  InputFeed::Clear();
  Frame();
  Frame();
  EXPECT_FALSE(UI::IsPointerOverUI(0));
  EXPECT_FALSE(brake->isPressed());
}

TEST_F(EventsTest, TopmostElementTakesThePointer) {
  // A full-screen panel drawn after the buttons covers them.
  GameObject& panel = Element("Panel", {0.5f, 0.5f}, {0, 0}, {1280, 720});
  Tap(0, kOnShoot);
  ExpectCounts(*shootCount, 0, 0, 0);
  std::string error;
  EXPECT_FALSE(UI::Click(shoot->gameObject(), &error));
  EXPECT_NE(error.find("covered by"), std::string::npos) << error;

  // Not a raycast target, or in a group that lets pointers through: the button gets it.
  auto& group = panel.AddComponent<CanvasGroup>();
  group.blocksRaycasts = false;
  Tap(0, kOnShoot);
  ExpectCounts(*shootCount, 1, 1, 1);
  group.blocksRaycasts = true;
  panel.GetComponent<Image>()->raycastTarget = false;
  Tap(0, kOnShoot);
  ExpectCounts(*shootCount, 2, 2, 2);

  // A canvas sorted higher is on top even when it comes first in the scene.
  panel.GetComponent<Image>()->raycastTarget = true;
  panel.SetActive(false);
  GameObject& top = world.CreateGameObject("Overlay");
  top.AddComponent<Canvas>().sortingOrder = 5;
  top.AddComponent<RectTransform>();
  Element("Blocker", {1, 0}, {0, 0}, {400, 400}, &top.transform());
  canvas->sortingOrder = 1;
  Tap(0, kOnShoot);
  ExpectCounts(*shootCount, 2, 2, 2);
  top.GetComponent<Canvas>()->sortingOrder = 0;
  Tap(0, kOnShoot);
  ExpectCounts(*shootCount, 3, 3, 3);
}

TEST_F(EventsTest, LabelOnButtonPassesPressToButton) {
  GameObject& label = world.CreateGameObject("Label", &shoot->transform());
  auto& rt = label.AddComponent<RectTransform>();
  rt.SetAnchors({0, 0}, {1, 1});
  rt.sizeDelta = {0, 0};
  label.AddComponent<Text>().text = "FIRE";
  EXPECT_EQ(EventSystem::Ensure(world).RaycastTopmost(kOnShoot), &label);
  Tap(0, kOnShoot);
  ExpectCounts(*shootCount, 1, 1, 1);
}

TEST_F(EventsTest, ProgrammaticPressReleaseAndClick) {
  EXPECT_TRUE(UI::Press(brake->gameObject()));
  ExpectCounts(*brakeCount, 1, 0, 0);
  std::string error;
  EXPECT_FALSE(UI::Press(brake->gameObject(), &error));
  EXPECT_NE(error.find("already pressed"), std::string::npos);
  EXPECT_TRUE(UI::Release(brake->gameObject()));
  ExpectCounts(*brakeCount, 1, 1, 1);
  EXPECT_FALSE(UI::Release(brake->gameObject(), &error));
  EXPECT_NE(error.find("not pressed"), std::string::npos);

  EXPECT_TRUE(UI::Click(shoot->gameObject()));
  ExpectCounts(*shootCount, 1, 1, 1);
  Vector2 c = UI::ScreenCenter(shoot->gameObject());
  EXPECT_NEAR(c.x, 1130, 1e-3f);
  EXPECT_NEAR(c.y, 150, 1e-3f);

  // Reaches the button the way a finger does: a locked button takes no click.
  shoot->interactable = false;
  EXPECT_TRUE(UI::Click(shoot->gameObject()));
  ExpectCounts(*shootCount, 1, 1, 1);
  shoot->gameObject().SetActive(false);
  EXPECT_FALSE(UI::Click(shoot->gameObject(), &error));
  EXPECT_NE(error.find("not active"), std::string::npos);

  // The registered operations do the same, so the driver can call them by path.
  const MethodInfo* click = brake->typeInfo().FindMethod("Click");
  ASSERT_NE(click, nullptr);
  click->call(brake, Json::array());
  ExpectCounts(*brakeCount, 2, 2, 2);
}

TEST_F(EventsTest, ListenersDieWithTheirOwner) {
  int unowned = 0;
  shoot->onClick.AddListener([&] { ++unowned; });
  EXPECT_EQ(shoot->onClick.listenerCount(), 2u);
  world.Destroy(*counters);
  Frame();
  EXPECT_EQ(shoot->onClick.listenerCount(), 1u);
  Tap(0, kOnShoot);  // would touch the destroyed counter if its listener survived
  EXPECT_EQ(unowned, 1);
}

TEST_F(EventsTest, ListenerByOperationName) {
  EXPECT_FALSE(shoot->onClick.AddListener(*brake, "NoSuchOperation"));
  EXPECT_TRUE(shoot->onClick.AddListener(*brake, "Click"));  // a click on shoot clicks brake
  Tap(0, kOnShoot);
  ExpectCounts(*brakeCount, 1, 1, 1);
}

TEST_F(EventsTest, FieldsAreRegisteredForTheDriver) {
  struct Case {
    const Component* c;
    const char* field;
  };
  GameObject& label = world.CreateGameObject("Label", &canvasObject->transform());
  label.AddComponent<RectTransform>();
  auto& text = label.AddComponent<Text>();
  text.text = "0 / 5";
  for (const Case& c : {Case{&text, "text"}, Case{&text, "color"}, Case{shoot->GetComponent<Image>(), "fillAmount"},
                        Case{shoot, "interactable"}, Case{shoot->GetComponent<RectTransform>(), "anchoredPosition"}}) {
    SCOPED_TRACE(c.field);
    EXPECT_NE(c.c->typeInfo().FindField(c.field), nullptr);
  }
  EXPECT_EQ(text.typeInfo().FindField("text")->get(&text), "0 / 5");
  shoot->typeInfo().FindField("interactable")->set(shoot, false);
  EXPECT_FALSE(shoot->interactable);
  EXPECT_THROW(shoot->typeInfo().FindField("interactable")->set(shoot, "yes"), FieldError);
}

// The order canvases are drawn and hit in: world canvases first, then screen canvases by
// sorting order, ties in scene order, whichever was enabled first; only active, enabled root
// canvases.
TEST_F(EventsTest, RootCanvasesComeWorldFirstThenBySortingOrderWithTiesInSceneOrder) {
  GameObject& second = world.CreateGameObject("Second");
  second.AddComponent<Canvas>();
  GameObject& high = world.CreateGameObject("High");
  high.AddComponent<Canvas>().sortingOrder = 3;
  GameObject& car = world.CreateGameObject("Car");
  GameObject& bar = world.CreateGameObject("HealthBar", &car.transform());
  bar.AddComponent<Canvas>().renderMode = RenderMode::WorldSpace;
  world.CreateGameObject("Nested", &canvasObject->transform()).AddComponent<Canvas>();
  GameObject& hidden = world.CreateGameObject("Hidden");
  world.CreateGameObject("Under", &hidden.transform()).AddComponent<Canvas>();
  hidden.SetActive(false);
  world.CreateGameObject("Off").AddComponent<Canvas>().setEnabled(false);
  // Enabled again after the others: still first of the ties, as the scene has it.
  canvas->setEnabled(false);
  canvas->setEnabled(true);

  std::vector<std::string> names;
  for (Canvas* c : Canvas::RootCanvasesInDrawOrder(world)) names.push_back(c->gameObject().name());
  EXPECT_EQ(names, (std::vector<std::string>{"HealthBar", "Canvas", "Second", "High"}));
}

}  // namespace
}  // namespace kestrel::test
