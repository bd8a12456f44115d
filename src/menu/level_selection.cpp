/*
 * Shows which levels are open and takes the player from a tapped level to the game scene. Each
 * time the page is enabled it reads the saved progress again, opens the buttons, writes the coin
 * total and scrolls the list. SelectLevel then leaves the choice in the class-wide levelNumber,
 * shows the loading page and books OpenInGameScene.
 */
#include "menu/level_selection.h"

#include "audio/audio_clip_manager.h"
#include "progress/game_enum.h"
#include "menu/page_handler.h"
#include "progress/saved_game.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/store/saved_state.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace kestrel {

namespace {
constexpr float kScrollSeconds = 0.5f;
}  // namespace

void LevelSelection::Awake() {
  instance = this;
  CoinLabels::Add(*this);
}

void LevelSelection::OnEnable() {
  PageHandler::RecordPage(PageHandler::pageTypeEnum::levelselection);
  Log("LevelNo__", levelNumber);
  CheckLevelImages();
  UpdateCoinText();
  UpdateLevelImagesBasedOnUnlock();
}

// Only opens buttons and never locks one again, so the others must start out locked in the scene.
// With 3 levels unlocked, indices 0 to 2 are opened; a saved count beyond the list stops at its
// end.
void LevelSelection::CheckLevelImages() {
  int unlocked = SavedState::GetInt(GameEnum::levelUnlocked);
  for (int i = 0; i < unlocked && static_cast<size_t>(i) < levels.size(); ++i) {
    Image* img = levels[static_cast<size_t>(i)].get();
    if (!img) continue;
    if (Button* b = img->GetComponent<Button>()) b->interactable = true;
    if (img->transform().childCount() > 1) img->transform().GetChild(1)->gameObject().SetActive(false);
  }
}

void LevelSelection::UpdateCoinText() {
  if (Text* t = totalCoinText.get()) t->text = std::to_string(SavedState::GetInt(GameEnum::totalCoins));
}

// Up to 5 open levels give no target, 6 to 10 give -1400 and 11 or more give -2700. The tests run
// from the top down, so 10 still belongs to the second page.
std::optional<float> LevelSelection::ScrollTargetX(int levelUnlocked) {
  if (levelUnlocked > 10) return kPageX[2];
  if (levelUnlocked >= 6) return kPageX[1];
  return std::nullopt;
}

void LevelSelection::UpdateLevelImagesBasedOnUnlock() {
  GameObject* list = content.get();
  if (!list) return;
  auto x = ScrollTargetX(SavedState::GetInt(GameEnum::levelUnlocked));
  // Without a target the list is left where it is, not sent back to the first page.
  if (x) Tween::MoveLocalX(*list, *x, kScrollSeconds).setEase(Ease::linear);
}

void LevelSelection::SelectLevel(int currentLevel) {
  AudioClipManager::Play(1);
  levelNumber = currentLevel;
  Log("levelNumber::", levelNumber);
  // The saved count is also the highest open level: with 5 unlocked, level 5 goes on and level 6
  // stops here.
  if (SavedState::GetInt(GameEnum::levelUnlocked) < levelNumber) return;
  if (GameObject* page = loadingPage.get()) page->SetActive(true);
  // The method is named by a string, so renaming it means changing this text and its entry in
  // Reflect too.
  Invoke("OpenInGameScene", kLoadingSeconds);
  Log("currentlevel::", currentLevel);
  Log("levelNumber::", levelNumber);
}

void LevelSelection::OpenInGameScene() { world().scenes().LoadScene(kGameSceneName); }

void LevelSelection::Reflect(Reflector<LevelSelection>& r) {
  r.StaticField("instance", &LevelSelection::instance)
      .StaticField("levelNumber", &LevelSelection::levelNumber)
      .Field("levels", &LevelSelection::levels)
      .Field("totalCoinText", &LevelSelection::totalCoinText)
      .Field("loadingPage", &LevelSelection::loadingPage)
      .Field("content", &LevelSelection::content)
      .Method("SelectLevel", &LevelSelection::SelectLevel)
      .Method("OpenInGameScene", &LevelSelection::OpenInGameScene)
      .Method("UpdateCoinText", &LevelSelection::UpdateCoinText)
      .Method("CheckLevelImages", &LevelSelection::CheckLevelImages)
      .Method("UpdateLevelImagesBasedOnUnlock", &LevelSelection::UpdateLevelImagesBasedOnUnlock);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::LevelSelection)
