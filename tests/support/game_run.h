#pragma once
// Runs the built game binary once with a command line (stdin empty), in a folder of its own
// (log in DIR/state), and collects its exit status, stdout and stderr. Extra environment
// variables are set in the child only.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace kestrel::testing {

struct GameRun {
  int status = -1;  // exit status; -1 when killed by a signal
  std::string out, err;
};

inline GameRun RunGameBinary(const std::string& binary, const std::string& dir, const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& env = {}) {
  GameRun r;
  int out[2];
  if (pipe(out) != 0) return r;
  const std::string errFile = dir + "/stderr.txt";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    close(out[0]);
    setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream f(errFile);
  r.err.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return r;
}

}  // namespace kestrel::testing
