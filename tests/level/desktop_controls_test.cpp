// The desktop keys stand in for the game scene's on-screen controls.
#include <gtest/gtest.h>

#include "level/desktop_controls.h"
#include "level/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/input/input_feed.h"
#include "platform/store/saved_state.h"
#include "scenes/ingame_scene.h"

using namespace kestrel;

namespace {

// Loads the game scene with two small levels, presses keys through InputFeed and checks the effect
// on the time scale, the pause page and the log. Logged looks for a whole line equal to the text
// among those written since a mark, so each check takes its mark before the key goes down.
bool Logged(size_t since, const std::string& text) {
  for (const LogLine& l : LogSink::Since(since))
    if (l.text == text) return true;
  return false;
}

TEST(DesktopControls, KeysPauseResumeAndBrake) {
  SavedState::Close();
  GameManager::cameFromMenu = false;
  World world;
  LevelSpec level;
  level.number = 2;
  level.reward = 100;
  level.timeToReach = 60;
  level.task = "Keys";
  std::vector<LevelSpec> levels{level, level};
  levels[0].number = 1;
  // The lambda keeps levels by reference, so the vector has to outlive every build of the scene.
  world.scenes().Register(kInGameSceneName, kInGameSceneIndex, [&](World& w) { BuildInGameScene(w, levels); });
  world.scenes().LoadSceneNow(kInGameSceneName);
  GameManager* gm = GameManager::_instance.get();
  ASSERT_NE(gm, nullptr);
  gm->levelNumber = 2;
  auto frame = [&] { world.Step(1.0 / 60.0); };
  frame();
  frame();
  Transform* hintT = world.Find("Canvas")->transform().Find("DesktopControlsHint");
  ASSERT_NE(hintT, nullptr);
  GameObject* hint = &hintT->gameObject();
  EXPECT_FALSE(hint->activeSelf());  // headless runs never show the hint

  InputFeed::Key(KeyCode::Escape, true);
  frame();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(gm->PausePage->activeSelf());
  // The key goes up for a frame so that the next Escape counts as a new press, which resumes.
  InputFeed::Key(KeyCode::Escape, false);
  frame();
  InputFeed::Key(KeyCode::Escape, true);
  frame();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(gm->PausePage->activeSelf());
  InputFeed::Key(KeyCode::Escape, false);

  size_t mark = LogSink::Count();
  InputFeed::Key(KeyCode::S, true);
  frame();
  frame();
  EXPECT_TRUE(Logged(mark, "Brake Bike Down"));
  // While S is held the release line must be absent; it may appear only after the key goes up.
  EXPECT_FALSE(Logged(mark, "Brake Bike Up"));
  InputFeed::Key(KeyCode::S, false);
  frame();
  frame();
  EXPECT_TRUE(Logged(mark, "Brake Bike Up"));

  mark = LogSink::Count();
  InputFeed::Key(KeyCode::X, true);  // holds BACK
  frame();
  frame();
  EXPECT_TRUE(Logged(mark, "accelBack Amount : -1"));
  InputFeed::Key(KeyCode::X, false);
  frame();
  frame();
  EXPECT_TRUE(Logged(mark, "accelBack Amount : 0"));
  // The time scale is static and outlasts this World, so it is set back to 1 for later tests.
  Time::setTimeScale(1);
}

}  // namespace
