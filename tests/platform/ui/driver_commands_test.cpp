/*
 * Sends JSON commands to a Driver and checks both the answers and the button events they cause,
 * counted by an EventCounter, so an ok answer that never reached the button still fails.
 */
#include <gtest/gtest.h>

#include "platform/driver/driver.h"
#include "platform/ui/ui_driver_commands.h"
#include "platform/ui/ui_fixture.h"

namespace kestrel::test {
namespace {

using UiDriverTest = UiFixture;

TEST_F(UiDriverTest, ClickPressReleaseByPath) {
  RegisterUiDriverCommands();
  RegisterUiDriverCommands();  // harmless twice
  Button& b = MakeButton("Shoot", {1, 0}, {-50, 50}, {200, 200});
  auto& count = world.CreateGameObject("Counter").AddComponent<EventCounter>();
  count.Watch(b);
  Driver driver(world);

  Json answer = driver.Handle({{"cmd", "click"}, {"path", "/Canvas/Shoot"}});
  EXPECT_TRUE(answer["ok"]) << answer.dump();
  // The button's right edge is at 1280 - 50 = 1230, and half its 200 width back from there gives
  // 1130.
  EXPECT_NEAR(answer["x"].get<double>(), 1130, 1e-3);
  EXPECT_EQ(count.clicks, 1);

  EXPECT_TRUE(driver.Handle({{"cmd", "press"}, {"path", "/Canvas/Shoot"}})["ok"]);
  EXPECT_TRUE(b.isPressed());
  EXPECT_TRUE(driver.Handle({{"cmd", "release"}, {"path", "/Canvas/Shoot"}})["ok"]);
  // The click released once already, and this pair adds the second.
  EXPECT_EQ(count.releases, 2);

  struct Case {
    Json request;
    const char* errorPart;
  };
  b.gameObject().SetActive(false);
  for (const Case& c : {Case{{{"cmd", "click"}, {"path", "/Canvas/Nope"}}, "no object"},
                        Case{{{"cmd", "click"}, {"path", "/Canvas/Shoot"}}, "not active"},
                        Case{{{"cmd", "release"}, {"path", "/Canvas/Shoot"}}, "not pressed"}}) {
    Json a = driver.Handle(c.request);
    EXPECT_FALSE(a["ok"]) << a.dump();
    EXPECT_NE(a.value("error", std::string()).find(c.errorPart), std::string::npos) << a.dump();
  }
  // The click and the press-release pair gave two; the refused requests add none.
  EXPECT_EQ(count.clicks, 2);
}

}  // namespace
}  // namespace kestrel::test
