#pragma once
// Layer names and masks. 32 layers; names are project settings the game registers at start.
#include <initializer_list>
#include <string>
#include <string_view>

namespace kestrel {

namespace LayerMask {
inline constexpr int kLayerCount = 32;
// -1 when no layer has that name.
int NameToLayer(std::string_view name);
// Empty when the layer has no name or is out of range.
std::string LayerToName(int layer);
// Names a layer (0..31); an empty name clears it. Returns false for an out-of-range layer.
bool SetLayerName(int layer, std::string_view name);
// Bit mask of the named layers; unknown names add nothing.
int GetMask(std::initializer_list<std::string_view> names);
}  // namespace LayerMask

}  // namespace kestrel
