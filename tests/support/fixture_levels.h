#pragma once
// The fixture levels (tests/fixtures/levels): small levels of their own, so the shipped content
// can change freely without moving what the tests look at.
#include <filesystem>
#include <string>
#include <vector>

#include "level/level_content.h"

namespace kestrel::testing {

inline std::string FixtureLevelsDir() {
  return (std::filesystem::path(KESTREL_SOURCE_ASSETS).parent_path() / "tests" / "fixtures" / "levels").string();
}

// Read once per test program.
inline const std::vector<LevelSpec>& FixtureLevels() {
  static const std::vector<LevelSpec> levels = LoadLevels(FixtureLevelsDir());
  return levels;
}

}  // namespace kestrel::testing
