#pragma once
// Runs the autoplay session: for each level of the plan it hands the level's intended bike and
// gun and the level number over to the game scene the way the menu does, loads "InGame", puts
// an AutoplayBot in it, waits for the result page and writes one JSON line per level to the
// report stream. After the last level it asks the game to quit. Lives on a persistent object.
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
  void Finish(LevelReport report);
  LevelReport Measure(const char* outcome, const char* reason) const;

  Ref<AutoplayBot> bot_;
  int coinsBefore_ = 0;
  double loadedAt_ = 0;
  bool playing_ = false;
  bool finished_ = false;
};

}  // namespace kestrel
