/*
 * Plays the planned levels one after another and writes one JSON line for each attempt that ends.
 * BeginLevel seeds the random numbers and loads a scene; the callback registered in Awake then
 * either adds a bot to the game scene or marks the menu as ready. Update visits that menu, or
 * watches the running level for an end panel or a timeout, and hands a measured report to Finish,
 * which calls BeginLevel again. A career goes through the menu before each attempt and ends when a
 * level's attempts run out, while a plain run moves on whatever the outcome. The plan must be
 * filled in before Start.
 */
#include "autoplay/autoplay_director.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <iostream>
#include <string>

#include "autoplay/autoplay_bot.h"
#include "autoplay/career_shopper.h"
#include "combat/shootable_box.h"
#include "level/game_manager.h"
#include "level/level_content.h"
#include "level/level_data.h"
#include "progress/hand_over.h"
#include "progress/game_enum.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/store/saved_state.h"
#include "platform/ui/text.h"

namespace kestrel {

namespace {

constexpr const char* kGameScene = "InGame";
constexpr const char* kMenuScene = "MainMenu";

// Level numbers start at 1, so level 1 reads entry 0. Null stands for both an unknown number and
// refused content, which lets callers make a single check.
const LevelSpec* SpecOf(int level) {
  try {
    const auto& levels = GameLevels();
    if (level >= 1 && level <= static_cast<int>(levels.size())) return &levels[static_cast<size_t>(level - 1)];
  } catch (const ContentError& e) {
    LogError("Autoplay: level content refused: ", e.what());
  }
  return nullptr;
}

// A panel under an inactive parent counts as hidden, and so does an empty reference.
bool Shown(const Ref<GameObject>& r) {
  GameObject* go = r.get();
  return go && go->activeInHierarchy();
}

std::string TextOf(const Ref<GameObject>& r) {
  GameObject* go = r.get();
  Text* t = go ? go->GetComponent<Text>() : nullptr;
  return t ? t->text : std::string();
}

}  // namespace

// An empty result means failure, with the reason in `error`, which is left untouched on success.
// With 20 levels, "all" gives 1 to 20, "7" gives just 7, and "21" is refused.
std::vector<int> ParseAutoplayLevels(const std::string& text, int levelCount, std::string& error) {
  std::vector<int> out;
  if (levelCount <= 0) {
    error = "there are no levels to play";
    return out;
  }
  if (text == "all") {
    for (int i = 1; i <= levelCount; ++i) out.push_back(i);
    return out;
  }
  int n = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // from_chars stops quietly at the first character it can't use, so "3x" yields 3 with `p` short
  // of the end; comparing `p` with the end rejects it. A number too large for int fails through
  // `ec`, while "-1" parses and is left to the range check.
  if (ec != std::errc() || p != text.data() + text.size() || text.empty()) {
    error = "--autoplay needs a level number or \"all\", not \"" + text + "\"";
    return out;
  }
  if (n < 1 || n > levelCount) {
    error = "--autoplay: no level " + text + " (levels 1 to " + std::to_string(levelCount) + ")";
    return out;
  }
  out.push_back(n);
  return out;
}

void AutoplayDirector::Awake() {
  // The director has to outlive the scene loads it starts, since it holds the plan's progress and
  // the reports.
  world().DontDestroyOnLoad(gameObject());
  world().scenes().OnSceneLoaded(*this, [this](const SceneInfo& scene) {
    if (scene.name == kGameScene) OnInGameLoaded();
    if (scene.name == kMenuScene && plan.career) menuLoaded_ = true;
  });
}

void AutoplayDirector::Start() { BeginLevel(0); }

void AutoplayDirector::BeginLevel(int index) {
  // A retry passes the same index and keeps the count Finish has just raised; only a different
  // level starts again at attempt 1.
  if (index != current) attempt_ = 1;
  current = index;
  playing_ = false;
  // Running past the last level is the normal end, and an empty plan ends here at once.
  if (index >= static_cast<int>(plan.levels.size())) {
    finished_ = true;
    Application::Quit();
    return;
  }
  const int level = plan.levels[static_cast<size_t>(index)];
  const LevelSpec* spec = SpecOf(level);
  if (!spec) {
    LogError("Autoplay: no level ", level);
    finished_ = true;
    Application::Quit();
    return;
  }
  // Another try at a level meets other chances, or it would end as the last one did.
  Random::InitState(plan.seed + static_cast<uint64_t>(level) + 1000 * static_cast<uint64_t>(attempt_ - 1));
  coinsBefore_ = SavedState::GetInt(GameEnum::totalCoins, 0);
  if (plan.career) {
    // The shops and level selection hand the choices over; the visit waits for the menu.
    menuLoaded_ = false;
    world().scenes().LoadScene(kMenuScene);
    return;
  }
  bike_ = spec->bike;
  gun_ = spec->gun;
  // The menu's hand-over: the game scene reads these when it starts. Locked levels play too,
  // since no menu page stands in between; saved progress changes only by what a level pays.
  HandOver::levelNumber = level;
  HandOver::bikeIndex = spec->bike;
  HandOver::gunIndex = spec->gun;
  HandOver::cameFromMenu = true;
  Log("Autoplay: level ", level, " with bike ", spec->bike, " and gun ", spec->gun);
  world().scenes().LoadScene(kGameScene);
}

// The flag is cleared first so that Update makes one visit per menu load. On success nothing is
// loaded here: the visit has started the level, and OnInGameLoaded takes over when the game scene
// arrives.
void AutoplayDirector::VisitMenu() {
  menuLoaded_ = false;
  const int level = plan.levels[static_cast<size_t>(current)];
  const CareerVisit visit = VisitMenuBeforeLevel(level);
  boughtBike_ = visit.boughtBike;
  boughtGun_ = visit.boughtGun;
  bike_ = visit.bike;
  gun_ = visit.gun;
  // Whatever the purchases cost is not what the level paid.
  coinsBefore_ = SavedState::GetInt(GameEnum::totalCoins, 0);
  if (!visit.error.empty() || !visit.levelStarted) {
    LogError("Autoplay: career stopped before level ", level, ": ",
             visit.error.empty() ? std::string("level selection did not start the level") : visit.error);
    LevelReport r = Measure("fail", "menu");
    finished_ = true;
    std::ostream& out = plan.report ? *plan.report : std::cout;
    out << ToJsonLine(r) << '\n';
    out.flush();
    reports.push_back(std::move(r));
    Application::Quit();
  }
}

void AutoplayDirector::OnInGameLoaded() {
  // The game scene can load while no planned level is current, and then no bot is added.
  if (current < 0 || current >= static_cast<int>(plan.levels.size())) return;
  BuildScope scope(world());
  GameObject& go = world().CreateGameObject("AutoplayBot");
  auto& bot = go.AddComponent<AutoplayBot>();
  bot.shootEnabled = plan.shoot;
  bot.steerEnabled = plan.steer;
  bot.trace = plan.trace;
  bot_ = &bot;
  loadedAt_ = Time::time();
  playing_ = true;
}

// Reads the live scene, so it must run before BeginLevel loads another one. Without level data or
// a bot, as after a failed menu visit, their fields keep their defaults.
LevelReport AutoplayDirector::Measure(const char* outcome, const char* reason) const {
  LevelReport r;
  r.level = plan.levels[static_cast<size_t>(current)];
  r.outcome = outcome;
  r.reason = reason;
  if (const LevelSpec* spec = SpecOf(r.level)) r.timeLimit = spec->timeToReach;
  r.bike = bike_;
  r.gun = gun_;
  if (plan.career) {
    r.career = true;
    r.attempt = attempt_;
    r.boughtBike = boughtBike_;
    r.boughtGun = boughtGun_;
  }
  if (LevelData* level = LevelData::_instance.get()) {
    r.timeLeft = std::max(0.0f, level->timeToReach);
    r.targets = level->noOfTargetsWhenLevelStart;
    r.destroyed = level->noOfTargetsWhenLevelStart - level->noOfTargets;
  }
  if (AutoplayBot* bot = bot_.get()) {
    r.seconds = bot->doorsOpenedAt >= 0 ? Time::time() - bot->doorsOpenedAt : 0;
    r.shots = bot->shotsFired;
    r.fireInput = bot->usedKeyFallback ? "key" : "button";
  }
  // A counted target without a destruction motion (no car, helicopter or soldier part) can be
  // shot to zero health but never leaves: such a level cannot be won in this scene.
  for (ShootableBox* box : world().FindObjectsOfType<ShootableBox>())
    if (box->vehiclebehaviour == ShootableBox::VehicleBehaviour::ai && !box->isDestroy && !box->helicoptercontroller &&
        !box->aicarcontroller && !box->aiSoldier)
      ++r.indestructible;
  // The subtraction is done in 64 bits because the difference of two ints can overflow. In a
  // career with 5000 coins, 3000 spent in the menu and 400 earned, coinsBefore_ is 2000 and the
  // balance 2400, so 400 is reported.
  const int64_t paid = static_cast<int64_t>(SavedState::GetInt(GameEnum::totalCoins, 0)) - coinsBefore_;
  r.coins = static_cast<int>(std::clamp<int64_t>(paid, INT_MIN, INT_MAX));
  r.balance = SavedState::GetInt(GameEnum::totalCoins, 0);
  return r;
}

void AutoplayDirector::Update() {
  // This comes before the playing_ test because playing_ is still false while the menu is up.
  if (menuLoaded_ && !finished_) {
    VisitMenu();
    return;
  }
  if (!playing_) return;
  GameManager* gm = GameManager::_instance.get();
  LevelData* level = LevelData::_instance.get();
  // Completion is tested first, so it wins if both panels are showing.
  if (gm && Shown(gm->levelComplete)) {
    Finish(Measure("complete", ""));
    return;
  }
  if (gm && Shown(gm->levelFail)) {
    // Any failure not recognised below is reported as a crash. The escape case depends on the
    // exact panel text, so rewording that text would change the reported reason.
    const char* reason = "crash";
    if (level && level->timeUp)
      reason = "time up";
    else if (TextOf(gm->extraText) == "Cops Escaped.")
      reason = "cops escaped";
    Finish(Measure("fail", reason));
    return;
  }
  const LevelSpec* spec = SpecOf(plan.levels[static_cast<size_t>(current)]);
  // With a 90 second level and a margin of 30, an attempt is stuck 30 seconds after loading if the
  // door is still shut, or 120 seconds after it opened.
  const double limit = (spec ? spec->timeToReach : 0) + stuckMarginSeconds;
  AutoplayBot* bot = bot_.get();
  const double since = bot && bot->doorsOpenedAt >= 0 ? Time::time() - bot->doorsOpenedAt : Time::time() - loadedAt_;
  // The countdown only runs once the door is open; before that the door shot itself is stuck.
  if (since > (bot && bot->doorsOpenedAt >= 0 ? limit : stuckMarginSeconds)) Finish(Measure("fail", "stuck"));
}

void AutoplayDirector::Finish(LevelReport report) {
  playing_ = false;
  if (AutoplayBot* bot = bot_.get()) bot->setEnabled(false);
  std::ostream& out = plan.report ? *plan.report : std::cout;
  out << ToJsonLine(report) << '\n';
  out.flush();
  // Decided before the report is moved away on the next line. With maxAttempts at 3, failed
  // attempts 1 and 2 are repeated and the third is final.
  const bool retry = plan.career && report.outcome != "complete" && attempt_ < plan.maxAttempts;
  reports.push_back(std::move(report));
  if (retry) {
    ++attempt_;
    BeginLevel(current);
    return;
  }
  if (plan.career && reports.back().outcome != "complete") {
    // The next level stays locked: the career ends here.
    LogError("Autoplay: career stopped at level ", reports.back().level, " after ", attempt_, " tries");
    finished_ = true;
    Application::Quit();
    return;
  }
  BeginLevel(current + 1);
}

// Counts reports rather than levels, so a career's failed attempts add nothing.
int AutoplayDirector::completedCount() const {
  int n = 0;
  for (const LevelReport& r : reports) n += r.outcome == "complete";
  return n;
}

void AutoplayDirector::Reflect(Reflector<AutoplayDirector>& r) {
  r.Field("stuckMarginSeconds", &AutoplayDirector::stuckMarginSeconds)
      .ReadOnly("current", &AutoplayDirector::current)
      .Property("finished", [](AutoplayDirector& d) { return d.finished(); })
      .Property("completedCount", [](AutoplayDirector& d) { return d.completedCount(); });
}

KESTREL_REGISTER(AutoplayDirector)

}  // namespace kestrel
