#pragma once
// The level-fail page: each time it is shown it pays the kill bonus for the counted targets
// destroyed (no level reward) and offers retry and home.
#include "platform/core/field_registry.h"

namespace kestrel {

class LevelFail : public Component {
  KESTREL_COMPONENT(LevelFail)
 public:
  static inline Ref<LevelFail> _instance;

  Ref<GameObject> totalCoinsText;
  Ref<GameObject> levelRewardTxt;
  Ref<GameObject> copsKilledTxt;
  Ref<GameObject> killedBonusTxt;
  Ref<GameObject> totalScoreTxt;
  int killedBonus = 0;
  int levelCoins = 0;
  int remainingCopsWhenLevelFail = 0;
  int copsKilled = 0;

  // Showing the page (hidden -> shown) computes and pays; a page already showing pays nothing.
  void OnEnable() override;
  void Start() override;

  void UpdateCoinText();
  void Retry();
  void Home();

  static void Reflect(Reflector<LevelFail>& r);
};

}  // namespace kestrel
