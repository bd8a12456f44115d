#pragma once
// The level-complete page: each time it is shown it pays the level reward plus the kill
// bonus into the saved balance, shows the figures and opens the next level.
#include "platform/core/field_registry.h"

namespace kestrel {

class LevelComplete : public Component {
  KESTREL_COMPONENT(LevelComplete)
 public:
  static inline Ref<LevelComplete> _instance;

  Ref<GameObject> totalCoinsText;
  Ref<GameObject> levelRewardTxt;
  Ref<GameObject> copsKilledTxt;
  Ref<GameObject> killedBonusTxt;
  Ref<GameObject> totalScoreTxt;
  int levelCoins = 0;
  Ref<GameObject> doubleCoinsBtn;
  int killedBonus = 0;

  // Showing the page (hidden -> shown) computes and pays; a page already showing pays nothing.
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void UpdateCoinText();
  void NextBtnClick();
  void Next();
  // The double-coins control has no effect in this game.
  void doubleMyLevelScore();

  static void Reflect(Reflector<LevelComplete>& r);
};

}  // namespace kestrel
