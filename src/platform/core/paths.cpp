/*
 * Derives the game's directories from the environment on each call, with a process-wide override
 * that affects the data directory but not the state directory.
 */
#include "platform/core/paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kestrel::Paths {

namespace {
std::string& Override() {
  static std::string dir;
  return dir;
}

std::string XdgDir(const char* var, const char* fallback) {
  // A variable set to an empty string counts as unset.
  if (const char* v = std::getenv(var); v && *v) return std::string(v) + "/kestrel";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/" + fallback + "/kestrel";
}
}  // namespace

std::string DataDir() {
  if (!Override().empty()) return Override();
  return XdgDir("XDG_DATA_HOME", ".local/share");
}

std::string StateDir() { return XdgDir("XDG_STATE_HOME", ".local/state"); }

// Passing an empty string restores the environment-based path.
void SetDataDir(std::string dir) { Override() = std::move(dir); }

bool EnsureDir(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Checking afterwards makes an existing directory count as success.
  return std::filesystem::is_directory(dir, ec);
}

}  // namespace kestrel::Paths
