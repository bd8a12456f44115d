#pragma once
// The menu advert: a full-screen picture from the remote configuration, shown once per run
// when the menu scene opens; tapping it opens its link, the close button shows after 2.5 s.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class MenuAdPage : public Component {
  KESTREL_COMPONENT(MenuAdPage)
 public:
  static Ref<MenuAdPage> instance;

  Ref<GameObject> MenuAdImg;  // the advert's picture element (an Image)
  Ref<GameObject> CloseBtn;

  static constexpr float kFadeSeconds = 1;
  static constexpr float kCloseDelaySeconds = 2.5f;
  static constexpr float kClosePopSeconds = 0.4f;

  void Awake() override;
  void OnDestroy() override;

  void Open();
  void SetMenuAdTexture();
  void showMenuAd();
  void MenuAdClick();
  void Close();

  static void Reflect(Reflector<MenuAdPage>& r);
};

}  // namespace kestrel
