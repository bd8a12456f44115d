/*
 * Gives each menu test its own world and moves it forward by hand. Setup registers both scenes
 * without loading either, so a test can write saved values first and then open the menu, which
 * loads the scene and runs one frame. Teardown drops the world before it closes the saved state.
 */
#pragma once
// A world with the real menu scene and a stand-in game scene, an empty in-memory saved state
// and a fixed 1/60 s frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/audio/audio_listener.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/store/saved_state.h"
#include "scenes/menu_scene.h"

namespace kestrel::testing {

class MenuFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    SavedState::Close();
    AudioListener::volume = 1;
    world = std::make_unique<World>();
    world->scenes().Register(kMenuSceneName, kMenuSceneIndex, BuildMenuScene);
    world->scenes().Register("InGame", 2, [](World& w) { w.CreateGameObject("GameSceneRoot"); });
  }
  void TearDown() override {
    world.reset();
    SavedState::Close();
    AudioListener::volume = 1;
  }

  void OpenMenu() {
    world->scenes().LoadSceneNow(kMenuSceneName);
    Step();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step(kFrame);
  }
  // Rounds to whole frames, so 0.35 s is 21 frames even if the division falls just short.
  void Seconds(double s) { Step(static_cast<int>(std::lround(s / kFrame))); }
  GameObject& Obj(std::string_view path) {
    GameObject* go = world->FindByPath(path);
    EXPECT_NE(go, nullptr) << path;
    return *go;
  }
  // A missing object counts as inactive here, whereas Obj records a test failure.
  bool Active(std::string_view path) {
    GameObject* go = world->FindByPath(path);
    return go && go->activeInHierarchy();
  }
  std::string scene() const { return world->scenes().activeScene().name; }

  std::unique_ptr<World> world;
};

}  // namespace kestrel::testing
