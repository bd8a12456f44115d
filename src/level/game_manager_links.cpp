// The running level as the vehicles and combat see it: the two seams of those folders,
// implemented here on the live GameManager (with LevelData and HelpManager), so that the
// vehicles and combat never include the level's headers. Installed when the program starts.
#include "combat/combat_link.h"
#include "level/game_manager.h"
#include "level/help_manager.h"
#include "level/level_data.h"
#include "level/widgets.h"
#include "platform/core/log.h"
#include "vehicles/level_link.h"

namespace kestrel {

namespace {

// Rebuilt on every Level() call; never kept.
class GameManagerLevel final : public LevelLink {
 public:
  // Set by LiveLevel() just before the object is handed out. The methods below use it without a
  // null check, so an instance must not be used before that assignment.
  GameManager* gm = nullptr;

  bool startGame() const override { return gm->startGame; }
  void setStartGame(bool on) override { gm->startGame = on; }
  bool isPreLf() const override { return gm->isPreLf; }
  // Without a LevelData the timer reads as not running, rather than failing the caller.
  bool startTimer() const override {
    LevelData* level = LevelData::_instance.get();
    return level && level->startTimer;
  }
  GameObject* currentPlayerBike() const override { return gm->currentPlayerBike.get(); }
  void ShowExtraText(const std::string& text) override {
    if (GameObject* strip = gm->extraTextStrip.get()) strip->SetActive(true);
    widgets::SetText(gm->extraText.get(), text);
  }
  // The delayed call finds its method by name, so renaming the method means changing this text
  // too.
  void ShowLevelFailPageAfter(double seconds) override { gm->Invoke("ShowLevelFailPage", seconds); }
  float ReduceHealth(float amount) override {
    // With no fill to read, the answer is 1, a full bar, so a missing image does not look like a
    // dead player. Otherwise the new level is returned unclamped: 0.25 less 0.1 gives 0.15, and
    // 0.05 less 0.1 gives -0.05, so callers should test for zero or below.
    auto fill = widgets::GetFill(gm->playerHealth.get());
    if (!fill) return 1;
    const float left = *fill - amount;
    widgets::SetFill(gm->playerHealth.get(), left);
    return left;
  }
  void BloodFadeIn() override { gm->BloodFadeIn(); }
  void YouCrashed() override { gm->YouCrashed(); }
};

// One static object serves all callers and its gm is refreshed here, so a link kept from an
// earlier call changes with it. The result is null while no GameManager lives, and callers must
// check for that.
LevelLink* LiveLevel() {
  static GameManagerLevel live;
  live.gm = GameManager::_instance.get();
  return live.gm ? &live : nullptr;
}

// Reads the live instances on every call; keeps nothing.
class GameManagerCombat final : public CombatLink {
 public:
  static GameManager* gm() { return GameManager::_instance.get(); }
  static LevelData* level() { return LevelData::_instance.get(); }

  bool hasController() const override { return gm() != nullptr; }
  bool startGame() const override { return gm() && gm()->startGame; }
  GameObject* currentPlayerBike() const override { return gm() ? gm()->currentPlayerBike.get() : nullptr; }
  bool shootRequested() const override { return gm() && gm()->shoot; }
  void clearShootRequest() override {
    if (GameManager* g = gm()) g->shoot = false;
  }
  GameObject* playerHealthBar() const override { return gm() ? gm()->playerHealth.get() : nullptr; }
  GameObject* bloodEffect() const override { return gm() ? gm()->bloodEffect.get() : nullptr; }
  GameObject* carBlastEffect() const override { return gm() ? gm()->aiCarBlastEff.get() : nullptr; }
  GameObject* helicopterBlastEffect() const override { return gm() ? gm()->helicopterBlastEffect.get() : nullptr; }
  void BloodFadeIn() override {
    if (GameManager* g = gm()) g->BloodFadeIn();
  }
  void YouCrashed() override {
    if (GameManager* g = gm()) g->YouCrashed();
  }
  std::optional<EnemyFire> enemyFire() const override {
    LevelData* l = level();
    if (!l) return std::nullopt;
    // The level's damage figure is scaled down by 10000, so 500 becomes 0.05.
    return EnemyFire{l->aiShootDelay, l->playerDamageAmount / 10000.0f};
  }
  // The level and the controller are handled separately, so one still gets its part when the other
  // is absent. The game counts as started before the cars move and the countdown begins.
  void DoorsOpened() override {
    GameManager* g = gm();
    if (g) g->startGame = true;
    if (LevelData* l = level()) {
      l->EnableAiCarMovement();
      l->StartCountDown();
    }
    if (!g) return;
    g->TaskBarTweenOut();
    if (g->levelNumber == 1)
      if (HelpManager* help = HelpManager::_instance.get()) help->Invoke("ShowTiltHelp", 2.0);
  }
  void CountedTargetRemoved() override {
    // The count drops before the controller is told, so its update runs on the new number.
    if (LevelData* l = level()) l->noOfTargets -= 1;
    if (GameManager* g = gm()) g->UpdateTargetCount();
  }
  void CheckLevelComplete() override {
    LevelData* l = level();
    GameManager* g = gm();
    if (!l || !g) return;
    // A missing health bar counts as 0 here, which blocks completion. A count below zero still
    // passes, and so does a time of exactly 0.
    const float health = widgets::GetFill(g->playerHealth.get()).value_or(0);
    if (l->noOfTargets <= 0 && l->timeToReach >= 0 && g->startGame && health > 0) {
      Log("Task Complete");
      if (GameObject* strip = g->extraTextStrip.get()) strip->SetActive(true);
      widgets::SetText(g->extraText.get(), "TASK COMPLETED.");
      g->Invoke("ShowLevelCompletePage", 1.0);
    }
  }
  void ShootAreaTouched() override {
    GameManager* g = gm();
    HelpManager* help = HelpManager::_instance.get();
    // ShootButtonPingPong clears firstHelp when it runs a second later, so touches after that no
    // longer start the hint.
    if (g && g->levelNumber == 1 && help && help->firstHelp) help->Invoke("ShootButtonPingPong", 1.0);
  }
  void ShotFired(bool doorsOpen) override {
    if (HelpManager* help = HelpManager::_instance.get()) help->ShotFired(doorsOpen);
  }
};

// Unlike LiveLevel(), this returns a link even with no level running; the link's own methods check
// the instances and fall back to false, null or no action.
CombatLink* LiveCombat() {
  static GameManagerCombat live;
  return &live;
}

// The constant exists for its initializer: the comma expression installs both links during static
// initialization and then yields true. Functions are passed rather than objects, so the instances
// are looked up later, at the time of use.
[[maybe_unused]] const bool kLinksInstalled = (SetDefaultLevelLink(&LiveLevel), SetCombatLink(&LiveCombat), true);

}  // namespace

}  // namespace kestrel
