#pragma once
// The built game binary with the driver on its stdin/stdout, in a data directory of its own
// (saved state in DIR/data, log in DIR/state, stderr in DIR/stderr.txt). Scenario tests share it.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kestrel::testing {

using Json = nlohmann::json;

class DriverProcess {
 public:
  // `extra` goes after the standard options (a first scene, a configuration host, ...).
  DriverProcess(const std::string& binary, const std::string& dir, const char* seed = "7",
                const std::vector<std::string>& extra = {}) {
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
      std::vector<std::string> args{binary, "--headless", "--driver", "--seed", seed, "--data-dir", data};
      args.insert(args.end(), extra.begin(), extra.end());
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  // Closing its input ends the driver; then the process is waited for.
  ~DriverProcess() {
    if (to_) fclose(to_);
    if (from_) fclose(from_);
    if (pid_ > 0 && !exited_) Wait();
  }
  DriverProcess(const DriverProcess&) = delete;
  DriverProcess& operator=(const DriverProcess&) = delete;

  bool started() const { return pid_ > 0 && to_ && from_; }

  // One line out, no answer read.
  void WriteLine(const std::string& line) {
    if (!to_) return;
    std::fputs((line + "\n").c_str(), to_);
    std::fflush(to_);
  }
  // Sends one line and reads one answer line.
  std::string SendRaw(const std::string& line) {
    WriteLine(line);
    return ReadLine();
  }
  Json Send(const Json& request) { return Json::parse(SendRaw(request.dump())); }
  std::string ReadLine() {
    std::string s;
    int c;
    while ((c = std::fgetc(from_)) != EOF && c != '\n') s.push_back(static_cast<char>(c));
    return s;
  }
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
  bool exited_ = false;
};

}  // namespace kestrel::testing
