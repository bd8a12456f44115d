#pragma once
// Key names of the core progression in the saved state. Code reads and writes these keys
// through the fields, never by repeating the literal.
#include <string>

namespace kestrel {

struct GameEnum {
  static inline const std::string totalCoins{"totalCoins"};
  static inline const std::string vehiclePurchased{"vehiclePurchased"};
  static inline const std::string gunPurchased{"gunPurchased"};
  static inline const std::string levelUnlocked{"levelUnlocked"};
  static inline const std::string isShareDone{"isShareDone"};
  static inline const std::string latestBikeUnlocked{"latestBikeUnlocked"};
  // The stored key really ends with a space; saves from earlier versions use it that way.
  static inline const std::string latestGunUnlocked{"latestGunUnlocked "};
};

}  // namespace kestrel
