#pragma once
// The arithmetic of a level: countdown text, result-page payments and the unlock rule.
// Kept apart from the components so it can be checked without a scene.
#include <string>

namespace kestrel {

// Coins paid per counted target destroyed.
inline constexpr int kKillBonusCoins = 1000;

// Countdown label for `seconds` left: minutes within the hour without padding, seconds on two
// digits ("1:59", "0:00"). The value is taken to the nearest millisecond first and each
// component truncates towards zero, so -0.5 s reads "0:00".
std::string FormatCountdown(double seconds);

struct LevelPayout {
  int targetsDestroyed = 0;
  int levelCoins = 0;
  int killedBonus = 0;
  int total() const { return levelCoins + killedBonus; }
};

// A completed level pays its reward plus the bonus for every counted target it started with.
LevelPayout CompletePayout(int targetsAtStart, int levelReward);
// A failed level pays the bonus for the counted targets destroyed, no reward.
LevelPayout FailPayout(int targetsAtStart, int targetsLeft);

// Completing level `playedLevel` with `unlocked` levels open: the new number of open levels.
int UnlockedAfterComplete(int playedLevel, int unlocked);

}  // namespace kestrel
