#pragma once
// Runs the autoplay session: for each level of the plan it hands the level's intended bike and
// gun and the level number over to the game scene the way the menu does, loads "InGame", puts
// an AutoplayBot in it, waits for the result page and writes one JSON line per level to the
// report stream. After the last level it asks the game to quit. Lives on a persistent object.
// A career run goes through the menu instead: before each level it shops for the best bike
// and gun the coins earned so far buy and picks the level on level selection; a failed level
// is played again (up to `maxAttempts` tries) for the coins its targets pay.
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "autoplay/level_report.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class AutoplayBot;

struct AutoplayPlan {
  std::vector<int> levels;      // 1-based level numbers, played in this order
  bool shoot = true;            // false: the bot never fires (every level ends in time-up)
  bool steer = true;            // false: the bot only aims and shoots (no tilt, brake or back)
  bool career = false;          // through the menu and its shops, from the saved state as it is
  int maxAttempts = 3;          // career: tries at one level before the run gives up
  bool trace = false;           // the bot logs what it sees and does, twice a second
  uint64_t seed = 0;            // each level re-seeds the random generator with seed + level
  std::ostream* report = nullptr;  // the JSON lines; stdout when null
};

// "all" or a level number (1 ... count); empty result with `error` set when bad.
std::vector<int> ParseAutoplayLevels(const std::string& text, int levelCount, std::string& error);

class AutoplayDirector : public Component {
  KESTREL_COMPONENT(AutoplayDirector)
 public:
  AutoplayPlan plan;
  // Game seconds a level may take beyond its countdown and the result pages before the bot
  // is taken to be stuck and the level is reported as failed.
  float stuckMarginSeconds = 40;
  int current = -1;             // index into plan.levels of the level being played
  std::vector<LevelReport> reports;

  void Awake() override;
  void Start() override;
  void Update() override;

  bool finished() const { return finished_; }
  int completedCount() const;

  static void Reflect(Reflector<AutoplayDirector>& r);

 private:
  void BeginLevel(int index);
  void OnInGameLoaded();
  void VisitMenu();
  void Finish(LevelReport report);
  LevelReport Measure(const char* outcome, const char* reason) const;

  Ref<AutoplayBot> bot_;
  int coinsBefore_ = 0;
  double loadedAt_ = 0;
  bool playing_ = false;
  bool finished_ = false;
  bool menuLoaded_ = false;     // career: the menu scene is up and waits for its visit
  int attempt_ = 1;
  int boughtBike_ = -1, boughtGun_ = -1;
  int bike_ = 0, gun_ = 0;      // what the level is ridden with
};

}  // namespace kestrel
