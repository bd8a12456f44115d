/*
 * Runs the sound switch and keeps the coin text current. soundValue holds the next action, not the
 * present state, so CheckSound applies it and then flips it. Start makes the first call, which
 * brings the icon and the listener volume into step. The coin text is refreshed on each enable
 * and, through CoinLabels, on each AddCoins.
 */
#include "menu/settings_hct.h"

#include "ads/ad_manager.h"
#include "audio/audio_clip_manager.h"
#include "progress/game_enum.h"
#include "menu/page_handler.h"
#include "progress/saved_game.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/store/saved_state.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace kestrel {

void SettingsHCT::Awake() {
  instance = this;
  CoinLabels::Add(*this);
}

void SettingsHCT::Start() {
  instance = this;
  // With the default soundValue of 1 this switches sound on and leaves 0, so the player's first
  // press switches it off. It plays the click as well.
  CheckSound();
}

void SettingsHCT::OnEnable() {
  UpdateCoinText();
  PageHandler::RecordPage(PageHandler::pageTypeEnum::settings);
  if (SavedState::GetString("IsRated", "") == "true")
    if (GameObject* go = rateBtn.get())
      if (Button* b = go->GetComponent<Button>()) b->interactable = false;
}

void SettingsHCT::CheckSound() {
  // The click comes first, so the press that switches sound off is still heard.
  AudioClipManager::Play(1);
  // A value other than 0 or 1 matches neither branch and leaves icon, volume and value as they
  // are.
  if (soundValue == 1) {
    if (Image* img = soundBtn.get()) img->sprite = soundOn;
    Log("SoundOn");
    AudioListener::volume = 1;
    soundValue = 0;
  } else if (soundValue == 0) {
    if (Image* img = soundBtn.get()) img->sprite = soundOff;
    Log("SoundOff");
    AudioListener::volume = 0;
    soundValue = 1;
  }
  Log("Value__", soundValue);
}

void SettingsHCT::UpdateCoinText() {
  if (Text* t = coinsText.get()) t->text = std::to_string(SavedState::GetInt(GameEnum::totalCoins));
}

void SettingsHCT::MoreGames() {
  AudioClipManager::Play(1);
  if (AdManager* ads = AdManager::instance.get()) ads->ShowMoreGames();
}

void SettingsHCT::Reflect(Reflector<SettingsHCT>& r) {
  r.StaticField("instance", &SettingsHCT::instance)
      .Field("coinsText", &SettingsHCT::coinsText)
      .Field("soundValue", &SettingsHCT::soundValue)
      .Field("soundBtn", &SettingsHCT::soundBtn)
      .Field("rateBtn", &SettingsHCT::rateBtn)
      .Method("CheckSound", &SettingsHCT::CheckSound)
      .Method("UpdateCoinText", &SettingsHCT::UpdateCoinText)
      .Method("MoreGames", &SettingsHCT::MoreGames);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::SettingsHCT)
