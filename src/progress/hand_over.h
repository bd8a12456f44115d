#pragma once
// What the menu hands to the next level: the level, bike and gun picked, and whether the game
// scene was opened from the menu at all. Kept in memory only (never saved), for the current
// run; the class-wide names the game and the driver use (`LevelSelection::levelNumber`,
// `Upgrade::carIndex`, `UpgradeGuns::gunIndex`, `GameManager::cameFromMenu`) are these
// fields, so every page and the level read one record.
namespace kestrel {

struct HandOver {
  static inline int levelNumber = 0;  // 1-based; 0 until a level is chosen
  static inline int bikeIndex = 0;    // shop order, from 0
  static inline int gunIndex = 0;     // shop order, from 0
  static inline bool cameFromMenu = false;

  // Back to the state of a fresh run (tests start each case from it).
  static void Reset() {
    levelNumber = 0;
    bikeIndex = 0;
    gunIndex = 0;
    cameFromMenu = false;
  }
};

}  // namespace kestrel
