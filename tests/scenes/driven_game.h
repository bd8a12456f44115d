#pragma once
// The built game under its JSON driver, one process per test: requests in, answer lines out.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/driver_process.h"

namespace driven {

using Json = nlohmann::json;

constexpr const char* kGm = "/GameManager";
constexpr const char* kLevel = "/Levels/Level_1";

class Game {
 public:
  // Starts in the game scene: the service layer of the start-up scene stays out of the way.
  Game(const std::string& binary, const std::string& dir) : process_(binary, dir, "5", {"--scene", "InGame"}) {}
  // Starts in the start-up scene, with the service layer (adverts, rewards) alive all along.
  struct WithServices {};
  Game(const std::string& binary, const std::string& dir, WithServices, const std::vector<std::string>& extra = {})
      : process_(binary, dir, "5", extra) {}
  ~Game() { process_.WriteLine("{\"cmd\":\"quit\"}"); }
  bool started() const { return process_.started(); }

  // One request, one answer line (null when the game gave none).
  Json Ask(const Json& request) {
    Json answer = Json::parse(process_.SendRaw(request.dump()), nullptr, false);
    return answer.is_object() ? answer : Json();
  }
  Json Send(const Json& request) {
    Json answer = Ask(request);
    EXPECT_TRUE(answer.is_object() && answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
    return answer;
  }
  Json Get(const std::string& path, const std::string& component, const std::string& field) {
    return Send({{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}})["value"];
  }
  void Set(const std::string& path, const std::string& component, const std::string& field, const Json& v) {
    Send({{"cmd", "set"}, {"path", path}, {"component", component}, {"field", field}, {"value", v}});
  }
  Json Call(const std::string& path, const std::string& component, const std::string& method) {
    return Send({{"cmd", "call"}, {"path", path}, {"component", component}, {"method", method}, {"args", Json::array()}})["value"];
  }
  std::string Label(const std::string& path) { return Get(path, "Text", "text").get<std::string>(); }
  bool Shown(const std::string& path) { return Get(path, "GameObject", "activeSelf").get<bool>(); }
  void Advance(double s) { Send({{"cmd", "advance"}, {"seconds", s}}); }
  Json Pref(const std::string& key) { return Send({{"cmd", "prefs_get"}, {"key", key}})["value"]; }

  // The very first start: claims the welcome gift and lets the menu open.
  void PassStartUp() {
    Advance(0.5);  // the page opens on the first frame and slides in
    Send({{"cmd", "click"}, {"path", "/ServiceCanvas/WelcomeGiftPage/PopUp/ClaimBtn"}});
    Advance(0.5);
    // The game scene then sets up its own level 1, not the menu's choice.
    Send({{"cmd", "static_set"}, {"class", "GameManager"}, {"field", "cameFromMenu"}, {"value", false}});
  }

  // Loads the game scene and shoots the door open.
  void StartLevel() {
    Send({{"cmd", "load"}, {"scene", "InGame"}});
    Set(kGm, "GameManager", "startGame", true);
    Call(kLevel, "LevelData", "StartCountDown");
    Call(kLevel, "LevelData", "EnableAiCarMovement");
    Call(kGm, "GameManager", "TaskBarTweenOut");
  }

 private:
  kestrel::testing::DriverProcess process_;
};

}  // namespace driven
