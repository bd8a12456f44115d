#pragma once
// Level selection: one button per level, unlocked up to the saved progress, a list that
// scrolls to the newest open levels, and the loading page before the game scene.
// The chosen level is class-wide, so the game scene reads it after this page is gone.
#include <array>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "progress/hand_over.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class Image;
class Text;

class LevelSelection : public Component {
  KESTREL_COMPONENT(LevelSelection)
 public:
  static inline Ref<LevelSelection> instance;
  // 1-based; 0 until a level is chosen in this menu scene.
  static inline int& levelNumber = HandOver::levelNumber;

  // Index i is level i + 1; each has a Button and, as child 1, its lock overlay.
  std::vector<Ref<Image>> levels;
  Ref<Text> totalCoinText;
  Ref<GameObject> loadingPage;
  Ref<GameObject> content;  // the scrolling container of the level buttons

  // Seconds the loading page shows before the game scene loads.
  static constexpr double kLoadingSeconds = 3;
  static constexpr const char* kGameSceneName = "InGame";

  // A new page per menu scene: nothing is chosen yet.
  LevelSelection() { levelNumber = 0; }

  void Awake() override;
  void OnEnable() override;

  void SelectLevel(int currentLevel);
  void OpenInGameScene();
  void UpdateCoinText();
  void CheckLevelImages();
  void UpdateLevelImagesBasedOnUnlock();

  // Local x of the list at each page of five levels: where opening the page scrolls to, and
  // where the strip's page arrows stop. The pages are not evenly spaced, so the level buttons
  // are laid out page by page from these.
  static constexpr std::array<float, 3> kPageX{0, -1400, -2700};

  // Local x the list scrolls to for that many open levels; none when it stays put.
  static std::optional<float> ScrollTargetX(int levelUnlocked);

  static void Reflect(Reflector<LevelSelection>& r);
};

}  // namespace kestrel
