#pragma once
// What one autoplayed level came to, and its one-line JSON form on the report stream.
#include <string>

namespace kestrel {

struct LevelReport {
  int level = 0;
  std::string outcome;       // "complete" or "fail"
  std::string reason;        // for a fail: "time up", "crash", "cops escaped" or "stuck"; else empty
  double seconds = 0;        // game seconds from the door opening to the result page
  double timeLeft = 0;       // seconds left on the countdown at the end
  double timeLimit = 0;      // the level's countdown
  int coins = 0;             // coins the level paid (saved balance after minus before)
  int bike = 0, gun = 0;     // shop indexes ridden with
  int targets = 0;           // counted targets at the start
  int destroyed = 0;         // counted targets removed
  int shots = 0;
  int indestructible = 0;     // counted targets left that nothing in this scene can destroy
  std::string fireInput;     // "button" (the FIRE button) or "key" (the gun's F key, a fall-back)
  // A career run only (written only then): which try at this level this was (1 the first),
  // what the menu visit before it bought (-1 nothing), and the balance after the level.
  bool career = false;
  int attempt = 1;
  int boughtBike = -1, boughtGun = -1;
  int balance = 0;
};

std::string ToJsonLine(const LevelReport& r);

}  // namespace kestrel
