#pragma once
// Owned-set strings of the shops: one character per item on sale (ten in the shipped
// content), character i is "1" when item i is owned.
#include <string>

namespace kestrel {

// Positions outside the string count as not owned.
inline bool OwnsItem(const std::string& owned, int index) {
  return index >= 0 && static_cast<size_t>(index) < owned.size() && owned.substr(static_cast<size_t>(index), 1) == "1";
}

// The string with character `index` set to "1"; a short string is padded with "0" first so
// the stored value keeps one character per item.
inline std::string WithItemOwned(std::string owned, int index, size_t itemCount) {
  if (index < 0) return owned;
  if (owned.size() < itemCount) owned.resize(itemCount, '0');
  if (static_cast<size_t>(index) < owned.size()) owned[static_cast<size_t>(index)] = '1';
  return owned;
}

// Every one of the `itemCount` items is owned.
inline bool OwnsAll(const std::string& owned, int itemCount) {
  if (itemCount <= 0) return false;
  for (int i = 0; i < itemCount; ++i)
    if (!OwnsItem(owned, i)) return false;
  return true;
}

// A fresh install owns the first item only.
inline std::string OwnedAtStart(int itemCount) {
  return itemCount > 0 ? "1" + std::string(static_cast<size_t>(itemCount - 1), '0') : std::string();
}

}  // namespace kestrel
