#pragma once
// Where the game keeps its files on this machine.
#include <string>

namespace kestrel::Paths {

// $XDG_DATA_HOME/kestrel or ~/.local/share/kestrel, unless overridden (tests use their own).
std::string DataDir();
// $XDG_STATE_HOME/kestrel or ~/.local/state/kestrel.
std::string StateDir();
void SetDataDir(std::string dir);
// Creates a directory and its parents; false when that fails.
bool EnsureDir(const std::string& dir);

}  // namespace kestrel::Paths
