#pragma once
// A world with a fixed 1/60 s frame, the local game service on records of its own in a fresh
// directory, this game's registration, the saved state in the same directory, and the
// service events of the test only.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/game_service_overlay.h"
#include "platform/services/local_game_service.h"
#include "platform/services/service_events.h"
#include "platform/store/saved_state.h"
#include "playservices/game_service_content.h"

namespace kestrel::testing {

class GameServiceFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    char tmpl[] = "/tmp/kestrel-gs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    world = std::make_unique<World>();
    StartService();
    SavedState::Open(dir + "/saved_state.db");
    eventsFrom = ServiceEvents::Next();
    logFrom = LogSink::Count();
  }
  void TearDown() override {
    service().Reset();
    world.reset();
    SavedState::Close();
    std::filesystem::remove_all(dir);
  }

  // The service as a fresh run finds it: signed out, records read from the file.
  void StartService(const nlohmann::json& settings = {{"signIn", "decline"}}) {
    service().Reset();
    service().OpenStore(dir + "/" + GameServiceStore::kFileName);
    service().SetRegistration(GameServiceContent());
    service().Configure(settings);
  }
  // A later run of the game: a new world, the service signed out, the same files.
  void Restart(const nlohmann::json& settings = {{"signIn", "decline"}}) {
    service().Reset();
    world.reset();
    SavedState::Close();
    world = std::make_unique<World>();
    StartService(settings);
    SavedState::Open(dir + "/saved_state.db");
  }

  static LocalGameService& service() { return LocalGameService::Get(); }
  static const GameServiceRegistration& reg() { return GameServiceContent(); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step(kFrame);
  }
  // The game_service events since the test (or the last call) began.
  std::vector<nlohmann::json> Events() {
    std::vector<nlohmann::json> out;
    for (auto& e : ServiceEvents::Since(eventsFrom))
      if (e["kind"] == "game_service") out.push_back(e);
    return out;
  }
  std::vector<nlohmann::json> TakeEvents() {
    auto e = Events();
    eventsFrom = ServiceEvents::Next();
    return e;
  }
  bool Logged(const std::string& text) const {
    for (const LogLine& l : LogSink::Since(logFrom))
      if (l.text == text) return true;
    return false;
  }
  GameObject* Find(std::string_view path) const { return world->FindByPath(path); }

  std::string dir;
  std::unique_ptr<World> world;
  int64_t eventsFrom = 0;
  size_t logFrom = 0;
};

}  // namespace kestrel::testing
