#pragma once
// A world with the real start-up scene (the service layer), a stand-in menu scene, an empty
// in-memory saved state and a fixed 1/60 s frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/net/http.h"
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
  // Frames of 1/60 s paced at the real clock, as a running game has them (the network works
  // beside the frames), until `done` or `seconds` real seconds.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    for (int frame = 1; !done() && std::chrono::steady_clock::now() < end; ++frame) {
      Step();
      std::this_thread::sleep_until(start + std::chrono::duration<double>(frame * kFrame));
    }
    return done();
  }
  // Until every transfer started so far has answered: a test's frames run faster than the clock,
  // so without this an answer may land at any later point of the test.
  bool SettleNetwork(double seconds = 10) {
    return RunUntil([] { return Http::InFlight() == 0; }, seconds);
  }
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
