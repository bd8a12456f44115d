/*
 * Pays out a finished level when the page is enabled and shows the figures. OnEnable takes the
 * level number and reward from the GameManager and the starting target count from LevelData, then
 * saves the coins and any new unlock in one transaction. The coin label is refreshed from the
 * saved state after the commit. NextBtnClick leads through a short delay to Next, which loads the
 * menu scene.
 */
#include "level/level_complete.h"

#include <string>

#include "ads/ad_manager.h"
#include "level/game_manager.h"
#include "level/level_data.h"
#include "level/level_rules.h"
#include "level/widgets.h"
#include "progress/hand_over.h"
#include "progress/game_enum.h"
#include "progress/saved_game.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/store/saved_state.h"

namespace kestrel {

void LevelComplete::OnEnable() {
  _instance = this;
  CoinLabels::Add(*this);
  LevelData* level = LevelData::_instance.get();
  GameManager* gm = GameManager::_instance.get();
  // Both are needed to work out the pay, so without them the page stays up with its labels
  // untouched and the saved state unchanged.
  if (!level || !gm) {
    LogError("LevelComplete: shown without a level or a level controller; nothing paid");
    return;
  }
  // Level numbers start at 1 and the reward list at 0, so level 3 reads entry 2. A number outside
  // the list pays a level reward of 0 and keeps the bonus.
  const int i = gm->levelNumber - 1;
  const bool hasReward = i >= 0 && i < static_cast<int>(gm->levelReward.size());
  if (!hasReward) LogError("LevelComplete: no reward for level ", gm->levelNumber, "; paying the kill bonus only");
  const LevelPayout pay =
      CompletePayout(level->noOfTargetsWhenLevelStart, hasReward ? gm->levelReward[static_cast<size_t>(i)] : 0);
  killedBonus = pay.killedBonus;
  levelCoins = pay.levelCoins;
  widgets::SetText(copsKilledTxt.get(), " " + std::to_string(level->noOfTargetsWhenLevelStart));
  widgets::SetText(levelRewardTxt.get(), std::to_string(levelCoins) + " ");
  widgets::SetText(killedBonusTxt.get(), " " + std::to_string(killedBonus));
  // The coins and the unlock are one result: saved together or not at all.
  SavedState::Transaction result;
  // Must run while the transaction above is open, so that the coins are saved together with the
  // unlock below.
  PayLevelCoins(pay.total());
  widgets::SetText(totalScoreTxt.get(), " " + std::to_string(pay.total()));

  // The level picked in the menu decides the unlock; a scene opened on its own (where the
  // menu's choice is unset or stale) uses its own level number.
  int played = gm->levelNumber;
  if (GameManager::cameFromMenu) played = HandOver::levelNumber;
  const int unlocked = SavedState::GetInt(GameEnum::levelUnlocked, 1);
  const int next = UnlockedAfterComplete(played, unlocked);
  // Replaying a level that opens nothing new leaves the stored value alone.
  if (next != unlocked) {
    SavedState::SetInt(GameEnum::levelUnlocked, next);
    Log("levelUnlocked::", next, " after level ", played);
  }
  result.Commit();
  UpdateCoinText();
  // The more-games card shows beside the page while it is up.
  if (AdManager* ads = AdManager::instance.get()) ads->ShowLCMoreGames();
}

void LevelComplete::OnDisable() {
  if (AdManager* ads = AdManager::instance.get()) ads->HideLCMoreGames();
}

void LevelComplete::Start() { Log(" levelcomplete start"); }

void LevelComplete::UpdateCoinText() {
  widgets::SetText(totalCoinsText.get(), std::to_string(SavedState::GetInt(GameEnum::totalCoins, 0)));
}

// Next is called by name 0.3 seconds later, so the text must match the name registered in Reflect.
void LevelComplete::NextBtnClick() { Invoke("Next", 0.3); }

void LevelComplete::Next() {
  // The loading overlay goes up before the scene change is asked for; without a controller or
  // overlay the menu still loads.
  if (GameManager* gm = GameManager::_instance.get())
    if (GameObject* overlay = gm->loading.get()) overlay->SetActive(true);
  world().scenes().LoadScene("MainMenu");
}

void LevelComplete::doubleMyLevelScore() {}

void LevelComplete::Reflect(Reflector<LevelComplete>& r) {
  r.StaticField("_instance", &LevelComplete::_instance)
      .Field("totalCoinsText", &LevelComplete::totalCoinsText)
      .Field("levelRewardTxt", &LevelComplete::levelRewardTxt)
      .Field("copsKilledTxt", &LevelComplete::copsKilledTxt)
      .Field("killedBonusTxt", &LevelComplete::killedBonusTxt)
      .Field("totalScoreTxt", &LevelComplete::totalScoreTxt)
      .Field("levelCoins", &LevelComplete::levelCoins)
      .Field("doubleCoinsBtn", &LevelComplete::doubleCoinsBtn)
      .Field("killedBonus", &LevelComplete::killedBonus)
      .Method("UpdateCoinText", &LevelComplete::UpdateCoinText)
      .Method("NextBtnClick", &LevelComplete::NextBtnClick)
      .Method("Next", &LevelComplete::Next)
      .Method("doubleMyLevelScore", &LevelComplete::doubleMyLevelScore);
}

KESTREL_REGISTER(LevelComplete)

}  // namespace kestrel
