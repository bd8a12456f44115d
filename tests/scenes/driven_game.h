#pragma once
// The built game under its JSON driver, one process per test: requests in, answer lines out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

namespace driven {

using Json = nlohmann::json;

constexpr const char* kGm = "/GameManager";
constexpr const char* kLevel = "/Levels/Level_1";

class Game {
 public:
  Game(const std::string& binary, const std::string& dir) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      int err = open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      dup2(err, 2);
      close(in[1]);
      close(out[0]);
      setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
      const std::string data = dir + "/data";
      execl(binary.c_str(), binary.c_str(), "--headless", "--driver", "--seed", "5", "--data-dir", data.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  ~Game() {
    if (to_) {
      std::fputs("{\"cmd\":\"quit\"}\n", to_);
      fclose(to_);
    }
    if (from_) fclose(from_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool started() const { return pid_ > 0 && to_ && from_; }

  // One request, one answer line (null when the game gave none).
  Json Ask(const Json& request) {
    std::fputs((request.dump() + "\n").c_str(), to_);
    std::fflush(to_);
    std::string s;
    int c;
    while ((c = std::fgetc(from_)) != EOF && c != '\n') s.push_back(static_cast<char>(c));
    Json answer = Json::parse(s, nullptr, false);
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

  // Loads the game scene and shoots the door open.
  void StartLevel() {
    Send({{"cmd", "load"}, {"scene", "InGame"}});
    Set(kGm, "GameManager", "startGame", true);
    Call(kLevel, "LevelData", "StartCountDown");
    Call(kLevel, "LevelData", "EnableAiCarMovement");
    Call(kGm, "GameManager", "TaskBarTweenOut");
  }

 private:
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

}  // namespace driven
