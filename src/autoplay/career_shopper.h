#pragma once
// The career player's visit to the menu before a level: in the bike shop and then the gun
// shop it buys the best item it can afford, rides with the best one it owns, and picks the
// level on level selection, all through the pages' own operations, as a player's taps would.
#include <string>

namespace kestrel {

struct CareerVisit {
  int bike = -1, gun = -1;          // shop indexes picked for the level
  int boughtBike = -1, boughtGun = -1;  // bought on this visit, -1 when nothing was
  int coinsSpent = 0;
  bool levelStarted = false;        // level selection took the level and shows its loading page
  std::string error;                // a page that is missing; empty when the visit went through
};

// Needs the menu scene loaded with its page handler. Loading "InGame" follows from level
// selection a few seconds later.
CareerVisit VisitMenuBeforeLevel(int level);

}  // namespace kestrel
