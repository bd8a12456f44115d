#pragma once
// The menu scene's page switcher: fills in the first-run saved values, opens the first page,
// and switches pages (one visible at a time) on request from the pages' buttons. Every
// switch plays the click sound and, except for the settings page, tells the ad scheduler
// which page now shows.
#include <array>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "platform/render/camera.h"

namespace kestrel {

class PageHandler : public Component {
  KESTREL_COMPONENT(PageHandler)
 public:
  enum class pageTypeEnum { menu = 0, settings = 1, upgrade = 2, upgradeGuns = 3, levelselection = 4 };

  static inline Ref<PageHandler> instance;
  // Came back from the game: the menu start would open the bike shop. Nothing sets it yet.
  static inline bool isGameManager = false;

  pageTypeEnum pageType = pageTypeEnum::menu;
  Ref<GameObject> menuPage, upgradePage, upgradeGunsPage, levelSelectionPage, settingsPages;
  Ref<GameObject> bikesUpgrade_Set, gunsUpgrade_Set;
  // The cameras of the bike display (also the menu's) and of the gun display.
  Ref<Camera> mainCam, gunUpgradeCam;

  void Awake() override;
  void Start() override;

  void Open_Menu();
  void Open_Upgrade();
  void Open_UpgradeGuns();
  void Open_LevelSelection();
  void Open_Settings();
  void Close_Settings();
  void CloseAllPages();

  // Records the page that became visible, when a page handler exists.
  static void RecordPage(pageTypeEnum page);

  static void Reflect(Reflector<PageHandler>& r);

 private:
  void Show(const Ref<GameObject>& page);
  // Only the gun shop looks at the gun stage; every other page has the main stage behind it.
  void UseMainCamera();
};

template <>
struct EnumNames<PageHandler::pageTypeEnum> {
  using E = PageHandler::pageTypeEnum;
  static constexpr std::array values{std::pair{E::menu, "menu"}, std::pair{E::settings, "settings"},
                                     std::pair{E::upgrade, "upgrade"}, std::pair{E::upgradeGuns, "upgradeGuns"},
                                     std::pair{E::levelselection, "levelselection"}};
};

}  // namespace kestrel
