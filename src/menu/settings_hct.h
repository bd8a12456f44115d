#pragma once
// The settings page: the sound switch (the global listener volume, not saved), the coin
// balance, the more-games button and the rate button's lock.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "platform/ui/sprite.h"

namespace kestrel {

class Image;
class Text;

class SettingsHCT : public Component {
  KESTREL_COMPONENT(SettingsHCT)
 public:
  static inline Ref<SettingsHCT> instance;

  Ref<Text> coinsText;
  // What the next press applies: 1 switches sound on, 0 switches it off.
  int soundValue = 1;
  Ref<Image> soundBtn;
  Sprite soundOn, soundOff;
  Ref<GameObject> rateBtn;

  void Awake() override;
  void Start() override;
  void OnEnable() override;

  void CheckSound();
  void UpdateCoinText();
  void MoreGames();

  static void Reflect(Reflector<SettingsHCT>& r);
};

}  // namespace kestrel
