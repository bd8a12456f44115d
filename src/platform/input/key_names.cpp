/*
 * Converts between KeyCode values and their names through one table whose index is the enum value.
 */
#include <array>

#include "platform/input/input.h"

namespace kestrel {

namespace {
// In KeyCode order.
constexpr std::array<const char*, static_cast<size_t>(KeyCode::Count)> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8",
    "Alpha9",
    "Space", "Return", "Escape", "Backspace", "Tab",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl",
    "PageUp", "PageDown",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// Too few names would leave null pointers at the end of the array, which this catches. It cannot
// see order, so a new key's name must go in at the key's own position.
static_assert(kNames.back() != nullptr, "every KeyCode needs a name");
}  // namespace

// Case-sensitive scan that starts past "None", so None always means no match. "A" is found at
// index 1, KeyCode::A.
KeyCode KeyFromName(std::string_view name) {
  for (size_t i = 1; i < kNames.size(); ++i)
    if (name == kNames[i]) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

const char* KeyName(KeyCode k) {
  auto i = static_cast<size_t>(k);
  return i < kNames.size() ? kNames[i] : "None";
}

}  // namespace kestrel
