/*
 * Works out and pays the coins of a lost level when the page is switched on. OnEnable takes the
 * counts from the current LevelData, lets FailPayout turn them into a bonus, fills the labels and
 * pays. Retry and Home then leave the page by loading a scene.
 */
#include "level/level_fail.h"

#include <string>

#include "level/level_data.h"
#include "level/level_rules.h"
#include "level/widgets.h"
#include "progress/game_enum.h"
#include "progress/saved_game.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/store/saved_state.h"

namespace kestrel {

void LevelFail::OnEnable() {
  CoinLabels::Add(*this);
  LevelData* level = LevelData::_instance.get();
  // Without a level there are no counts to pay for, so the labels stay as they were, but the
  // handle is still set.
  if (!level) {
    _instance = this;
    LogError("LevelFail: shown without a level; nothing paid");
    return;
  }
  remainingCopsWhenLevelFail = level->noOfTargets;
  // With 5 targets at the start and 2 left this gives 3 destroyed, levelCoins 0 and killedBonus
  // 3000.
  const LevelPayout pay = FailPayout(level->noOfTargetsWhenLevelStart, level->noOfTargets);
  copsKilled = pay.targetsDestroyed;
  _instance = this;
  killedBonus = pay.killedBonus;
  levelCoins = pay.levelCoins;
  widgets::SetText(copsKilledTxt.get(), " " + std::to_string(copsKilled));
  widgets::SetText(levelRewardTxt.get(), std::to_string(levelCoins) + " ");
  widgets::SetText(killedBonusTxt.get(), " " + std::to_string(killedBonus));
  PayLevelCoins(pay.total());
  widgets::SetText(totalScoreTxt.get(), " " + std::to_string(pay.total()));
  // Has to follow PayLevelCoins, because it reads the total back from SavedState instead of adding
  // the payment itself.
  UpdateCoinText();
}

void LevelFail::Start() { _instance = this; }

void LevelFail::UpdateCoinText() {
  widgets::SetText(totalCoinsText.get(), std::to_string(SavedState::GetInt(GameEnum::totalCoins, 0)));
}

// Reloads whichever scene is active by its build index, so no scene name is needed here.
void LevelFail::Retry() { world().scenes().LoadScene(world().scenes().activeScene().buildIndex); }

void LevelFail::Home() { world().scenes().LoadScene("MainMenu"); }

void LevelFail::Reflect(Reflector<LevelFail>& r) {
  r.StaticField("_instance", &LevelFail::_instance)
      .Field("totalCoinsText", &LevelFail::totalCoinsText)
      .Field("levelRewardTxt", &LevelFail::levelRewardTxt)
      .Field("copsKilledTxt", &LevelFail::copsKilledTxt)
      .Field("killedBonusTxt", &LevelFail::killedBonusTxt)
      .Field("totalScoreTxt", &LevelFail::totalScoreTxt)
      .Field("killedBonus", &LevelFail::killedBonus)
      .Field("levelCoins", &LevelFail::levelCoins)
      .Field("remainingCopsWhenLevelFail", &LevelFail::remainingCopsWhenLevelFail)
      .Field("copsKilled", &LevelFail::copsKilled)
      .Method("UpdateCoinText", &LevelFail::UpdateCoinText)
      .Method("Retry", &LevelFail::Retry)
      .Method("Home", &LevelFail::Home);
}

KESTREL_REGISTER(LevelFail)

}  // namespace kestrel
