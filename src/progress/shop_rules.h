#pragma once
// Owned-set strings of the shops: ten characters, character i is "1" when item i is owned.
#include <string>

namespace kestrel {

// Positions outside the string count as not owned.
inline bool OwnsItem(const std::string& owned, int index) {
  return index >= 0 && static_cast<size_t>(index) < owned.size() && owned.substr(static_cast<size_t>(index), 1) == "1";
}

// The string with character `index` set to "1"; a short string is padded with "0" first so
// the stored value keeps one character per item.
inline std::string WithItemOwned(std::string owned, int index, size_t itemCount = 10) {
  if (index < 0) return owned;
  if (owned.size() < itemCount) owned.resize(itemCount, '0');
  if (static_cast<size_t>(index) < owned.size()) owned[static_cast<size_t>(index)] = '1';
  return owned;
}

inline constexpr const char* kAllOwned = "1111111111";

}  // namespace kestrel
