// The player is told once, plainly, when progress cannot be saved and why, the game retries
// while it plays on, and says so when saving works again.
#include "menu/save_warning.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/store/saved_state.h"
#include "platform/ui/text.h"
#include "scenes/save_warning_overlay.h"

namespace kestrel {
namespace {

TEST(SaveWarning, ToldOnceRetriedAndToldWhenSavedAgain) {
  const std::string dir = ::testing::TempDir() + "kestrel_warning_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(SavedState::Open(dir + "/saved_state.db"));
  World w;
  w.scenes().Register("Any", 0, [](World& world) { world.CreateGameObject("Level"); });
  w.scenes().LoadSceneNow("Any");
  SaveWarning& warning = *BuildSaveWarning(w).GetComponent<SaveWarning>();
  GameObject& panel = *warning.panel.get();
  auto step = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) w.Step(1.0 / 60);
  };
  step(1);
  EXPECT_FALSE(panel.activeSelf()) << "nothing to tell while saving works";

  SavedState::LimitFileSizeForTesting(1);
  EXPECT_FALSE(SavedState::SetString("notes", std::string(100000, 'x')));
  const size_t logStart = LogSink::Count();
  step(0.5);
  ASSERT_TRUE(panel.activeSelf());
  EXPECT_EQ(warning.message->text,
            "Progress cannot be saved: the disk is full. You can keep playing; the game saves again as soon as it can.");
  // More failed writes and retries tell nothing new; the notice goes after a while, and a
  // scene change does not take the overlay away.
  SavedState::SetInt("totalCoins", 5);
  w.scenes().LoadScene(0);
  step(warning.showSeconds + 1);
  EXPECT_FALSE(panel.activeSelf());
  ASSERT_TRUE(warning.panel) << "the overlay lives across scenes";
  int told = 0;
  for (const LogLine& l : LogSink::Since(logStart)) told += l.text.rfind("Progress cannot be saved", 0) == 0;
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(SavedState::savesFailing());

  SavedState::LimitFileSizeForTesting(0);  // room again: the next retry saves everything
  step(warning.retrySeconds + 0.5);
  EXPECT_FALSE(SavedState::savesFailing());
  EXPECT_EQ(SavedState::pendingCount(), 0u);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(warning.message->text, SaveWarning::kSavedAgainText);
  SavedState::Close();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kestrel
