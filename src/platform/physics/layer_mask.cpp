/*
 * Keeps one table of 32 layer names for the whole process and turns names into layer indices and
 * bit masks. If two layers share a name, lookups find the lower index.
 */
#include "platform/physics/layer_mask.h"

#include <array>

namespace kestrel {

namespace {
// The engine's usual built-in names; the game adds its own.
std::array<std::string, LayerMask::kLayerCount>& Names() {
  static std::array<std::string, LayerMask::kLayerCount> names = [] {
    std::array<std::string, LayerMask::kLayerCount> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so without this check an empty name would match layer 3,
  // the first one left unnamed by default.
  if (name.empty()) return -1;
  const auto& n = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (n[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[static_cast<size_t>(layer)];
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
  if (layer < 0 || layer >= kLayerCount) return false;
  Names()[static_cast<size_t>(layer)] = std::string(name);
  return true;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // Unsigned, so that bit 31 can be set by a shift. "Default" and "Water" give 1 | 16 = 17.
    if (l >= 0) mask |= 1u << l;
  }
  return static_cast<int>(mask);
}

}  // namespace kestrel
