/*
 * Switches menu pages by clearing everything and then showing one page, so no switch has to know
 * what was open before. Awake fills in the saved values, publishes the instance and opens the
 * first page through the same Open_ methods that are used later. Those methods share one order:
 * click, hide all, show, choose the camera, and last the report to the ad layer where there is
 * one. None of them sets pageType, which arrives separately through RecordPage.
 */
#include "menu/page_handler.h"

#include "ads/ad_manager.h"
#include "audio/audio_clip_manager.h"
#include "progress/hand_over.h"
#include "progress/saved_game.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace kestrel {

namespace {
void TellAdLayer(AdManager::PageType page) {
  // Only when the ad scheduler exists (the menu scene may run on its own).
  if (AdManager* ads = AdManager::instance.get()) ads->RunActions(page, 1, 0);
}

// An empty camera reference is skipped, so a missing gun camera does not stop a page switch.
void SetEnabled(const Ref<Camera>& c, bool on) {
  if (Component* p = c.get()) p->setEnabled(on);
}
}  // namespace

void PageHandler::Awake() {
  SetSavedDefaults();
  // Must come before the first page opens: RecordPage reaches the handler through instance, so a
  // page that records itself while opening would otherwise be ignored.
  instance = this;
  Log("CameFromIngame__", isGameManager ? "True" : "False");
  if (isGameManager)
    Open_Upgrade();
  else
    Open_Menu();
  // The level set-up then takes the bike, gun and level chosen here.
  HandOver::cameFromMenu = true;
  SetEnabled(gunUpgradeCam, false);
  SetEnabled(mainCam, true);
}

void PageHandler::Start() {
  AudioClipManager::Play(0);
  Log("PageHandlerStart");
}

void PageHandler::Show(const Ref<GameObject>& page) {
  if (GameObject* go = page.get()) go->SetActive(true);
}

void PageHandler::CloseAllPages() {
  // Holds the pages and the display sets together; an object left out of this list would stay
  // visible after the next switch.
  for (const Ref<GameObject>* p :
       {&menuPage, &upgradePage, &upgradeGunsPage, &levelSelectionPage, &settingsPages, &bikesUpgrade_Set, &gunsUpgrade_Set})
    if (GameObject* go = p->get()) go->SetActive(false);
}

void PageHandler::UseMainCamera() {
  SetEnabled(mainCam, true);
  SetEnabled(gunUpgradeCam, false);
}

void PageHandler::Open_Menu() {
  AudioClipManager::Play(1);
  CloseAllPages();
  Show(menuPage);
  UseMainCamera();
  TellAdLayer(AdManager::PageType::Menu);
}

void PageHandler::Open_Upgrade() {
  AudioClipManager::Play(1);
  CloseAllPages();
  Show(upgradePage);
  Show(bikesUpgrade_Set);
  UseMainCamera();
  TellAdLayer(AdManager::PageType::Upgrade);
}

void PageHandler::Open_UpgradeGuns() {
  AudioClipManager::Play(1);
  CloseAllPages();
  Show(gunsUpgrade_Set);
  Show(upgradeGunsPage);
  // The reverse of UseMainCamera. The other page switches call that method, so leaving the gun
  // shop through any of them brings the main view back.
  SetEnabled(mainCam, false);
  SetEnabled(gunUpgradeCam, true);
  TellAdLayer(AdManager::PageType::UpgradeGun);
}

void PageHandler::Open_LevelSelection() {
  AudioClipManager::Play(1);
  CloseAllPages();
  Show(levelSelectionPage);
  UseMainCamera();
  TellAdLayer(AdManager::PageType::LvlSelection);
}

void PageHandler::Open_Settings() {
  AudioClipManager::Play(1);
  CloseAllPages();
  Show(settingsPages);
  UseMainCamera();
}

// Takes the same steps as Open_Menu but without the ad call, so closing the settings does not run
// the scheduler's menu actions again.
void PageHandler::Close_Settings() {
  AudioClipManager::Play(1);
  CloseAllPages();
  Show(menuPage);
  UseMainCamera();
}

void PageHandler::RecordPage(pageTypeEnum page) {
  // Stores the value only; it neither shows nor hides a page.
  if (PageHandler* h = instance.get()) h->pageType = page;
}

void PageHandler::Reflect(Reflector<PageHandler>& r) {
  r.StaticField("instance", &PageHandler::instance)
      .StaticField("isGameManager", &PageHandler::isGameManager)
      .Field("pageType", &PageHandler::pageType)
      .Field("menuPage", &PageHandler::menuPage)
      .Field("upgradePage", &PageHandler::upgradePage)
      .Field("upgradeGunsPage", &PageHandler::upgradeGunsPage)
      .Field("levelSelectionPage", &PageHandler::levelSelectionPage)
      .Field("settingsPages", &PageHandler::settingsPages)
      .Field("bikesUpgrade_Set", &PageHandler::bikesUpgrade_Set)
      .Field("gunsUpgrade_Set", &PageHandler::gunsUpgrade_Set)
      .Field("mainCam", &PageHandler::mainCam)
      .Field("gunUpgradeCam", &PageHandler::gunUpgradeCam)
      .Method("Open_Menu", &PageHandler::Open_Menu)
      .Method("Open_Upgrade", &PageHandler::Open_Upgrade)
      .Method("Open_UpgradeGuns", &PageHandler::Open_UpgradeGuns)
      .Method("Open_LevelSelection", &PageHandler::Open_LevelSelection)
      .Method("Open_Settings", &PageHandler::Open_Settings)
      .Method("Close_Settings", &PageHandler::Close_Settings)
      .Method("CloseAllPages", &PageHandler::CloseAllPages);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::PageHandler)
