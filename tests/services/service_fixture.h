#pragma once
// A world with the real start-up scene (the service layer), a stand-in menu scene, an empty
// in-memory saved state and a fixed 1/60 s frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/net/net_settings.h"
#include "platform/store/saved_state.h"
#include "scenes/startup_scene.h"

namespace kestrel::testing {

class ServiceFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    SavedState::Close();
    Net::settings() = {};
    world = std::make_unique<World>();
    world->scenes().Register(kStartupSceneName, kStartupSceneIndex, BuildStartupScene);
    world->scenes().Register("MainMenu", 1, [](World& w) { w.CreateGameObject("MenuRoot"); });
    world->scenes().Register("InGame", 2, [](World& w) { w.CreateGameObject("GameRoot"); });
  }
  void TearDown() override {
    world.reset();
    SavedState::Close();
    Net::settings() = {};
  }
  void StartUp() {
    world->scenes().LoadSceneNow(kStartupSceneName);
    Step();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step(kFrame);
  }
  void Seconds(double s) { Step(static_cast<int>(std::lround(s / kFrame))); }
  bool Active(std::string_view path) {
    GameObject* go = world->FindByPath(path);
    return go && go->activeInHierarchy();
  }
  std::string scene() const { return world->scenes().activeScene().name; }
  static bool Logged(size_t from, const std::string& text) {
    for (const LogLine& l : LogSink::Since(from))
      if (l.text == text) return true;
    return false;
  }

  std::unique_ptr<World> world;
};

}  // namespace kestrel::testing
