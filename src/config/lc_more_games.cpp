/*
 * Puts the AdManager's pictures into slots and shows one slot at each opening, in rotation.
 * CreateMGList has to come before Open, because it sets the count at which the rotation wraps. A
 * tap passes an index into the AdManager's list of links.
 */
#include "config/lc_more_games.h"

#include "ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/services/url_opener.h"
#include "platform/store/saved_state.h"
#include "platform/ui/image.h"

namespace kestrel {

Ref<LCMoreGames> LCMoreGames::instance;

void LCMoreGames::Awake() {
  // Set before the object is switched off, so that callers can still reach the hidden card to open
  // it.
  instance = this;
  IsCreatedMGList = false;
  gameObject().SetActive(false);
}

void LCMoreGames::OnDestroy() {
  // Only the current holder clears the pointer; an older card going away leaves a newer one in
  // place.
  if (instance.get() == this) instance.reset();
}

void LCMoreGames::CreateMGList(int count) {
  MgListCount = count;
  IsCreatedMGList = true;
  AdManager* ads = AdManager::instance.get();
  if (!ads) return;
  for (size_t i = 0; i < ads->MgImgList.size(); ++i) {
    if (i >= MGList.size()) {
      LogWarning("LCMoreGames: more pictures than slots (", ads->MgImgList.size(), " for ", MGList.size(), ")");
      break;
    }
    GameObject* slot = MGList[i].get();
    Image* img = slot ? slot->GetComponent<Image>() : nullptr;
    // A picture whose download failed leaves the slot's own look.
    if (img && ads->MgImgList[i]) img->sprite = ads->MgImgList[i];
  }
}

void LCMoreGames::Open() {
  AdManager* ads = AdManager::instance.get();
  if (!ads || ads->MgImgList.empty()) return;
  gameObject().SetActive(true);
  // All slots go off first, or the picture from the previous opening would stay beside the new
  // one.
  for (auto& s : MGList)
    if (GameObject* go = s.get()) go->SetActive(false);
  int index = SavedState::GetInt("LastShownMGIndex", -1) + 1;
  // With a count of 3 and a saved 2, the index becomes 3 and wraps to 0; with nothing saved, -1 +
  // 1 gives 0. A count smaller than last time wraps the same way.
  if (index >= MgListCount || index < 0) index = 0;
  SavedState::SetInt("LastShownMGIndex", index);
  if (index < static_cast<int>(MGList.size()))
    if (GameObject* go = MGList[static_cast<size_t>(index)].get()) go->SetActive(true);
}

void LCMoreGames::Close() { gameObject().SetActive(false); }

void LCMoreGames::MGBtnClick(int index) {
  AdManager* ads = AdManager::instance.get();
  if (!ads || index < 0 || index >= static_cast<int>(ads->MgLinkToList.size())) {
    LogWarning("LCMoreGames: no link for picture ", index);
    return;
  }
  UrlOpener::Open(ads->MgLinkToList[static_cast<size_t>(index)]);
}

void LCMoreGames::Reflect(Reflector<LCMoreGames>& r) {
  r.StaticField("instance", &LCMoreGames::instance)
      .Field("MGList", &LCMoreGames::MGList)
      .Field("IsCreatedMGList", &LCMoreGames::IsCreatedMGList)
      .Field("MgListCount", &LCMoreGames::MgListCount)
      .Method("CreateMGList", &LCMoreGames::CreateMGList)
      .Method("Open", &LCMoreGames::Open)
      .Method("Close", &LCMoreGames::Close)
      .Method("MGBtnClick", &LCMoreGames::MGBtnClick);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::LCMoreGames)
