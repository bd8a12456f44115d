/*
 * Plain functions for the countdown label, the coin payments and level unlocking; nothing is
 * stored between calls.
 */
#include "level/level_rules.h"

#include <cmath>
#include <cstdlib>

namespace kestrel {

namespace {
// A signed number with at least `digits` digits after the sign ("-01").
std::string Padded(long long v, int digits) {
  std::string s = std::to_string(std::llabs(v));
  while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), '0');
  return v < 0 ? "-" + s : s;
}
}  // namespace

std::string FormatCountdown(double seconds) {
  // Rounding first keeps a value just under a whole second from losing one: 59.9996 becomes 60000
  // ms and reads 1:00, not 0:59.
  const long long ms = std::llround(seconds * 1000.0);
  const long long totalSeconds = ms / 1000;  // truncates towards zero
  const long long secs = totalSeconds % 60;
  const long long mins = (totalSeconds / 60) % 60;
  return Padded(mins, 1) + ":" + Padded(secs, 2);
}

LevelPayout CompletePayout(int targetsAtStart, int levelReward) {
  return {targetsAtStart, levelReward, targetsAtStart * kKillBonusCoins};
}

LevelPayout FailPayout(int targetsAtStart, int targetsLeft) {
  const int destroyed = targetsAtStart - targetsLeft;
  return {destroyed, 0, destroyed * kKillBonusCoins};
}

int UnlockedAfterComplete(int playedLevel, int unlocked) {
  // Replaying an earlier level opens nothing: level 2 with 5 open stays at 5, while level 5 with 5
  // open gives 6.
  return playedLevel >= unlocked ? unlocked + 1 : unlocked;
}

}  // namespace kestrel
