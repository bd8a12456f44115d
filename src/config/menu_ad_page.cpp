/*
 * Shows an advert page after a delay and opens its link on a tap. Open only schedules showMenuAd,
 * which switches the page on, fades the picture in and later pops in the close button. Close hides
 * the page and also withdraws a showing that is still waiting. The picture itself is set
 * separately, by SetMenuAdTexture.
 */
#include "config/menu_ad_page.h"

#include "ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/services/url_opener.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"

namespace kestrel {

Ref<MenuAdPage> MenuAdPage::instance;

void MenuAdPage::Awake() {
  instance = this;
  gameObject().SetActive(false);
}

void MenuAdPage::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void MenuAdPage::Open() {
  AdManager* ads = AdManager::instance.get();
  // Waits one second when there is no AdManager. Close cancels by this same name, so the two
  // strings must agree.
  Invoke("showMenuAd", ads ? ads->menuAdDelay : 1.0);
}

void MenuAdPage::SetMenuAdTexture() {
  AdManager* ads = AdManager::instance.get();
  GameObject* go = MenuAdImg.get();
  if (!ads || !go) return;
  if (auto* img = go->GetComponent<Image>()) img->sprite = ads->menuAdImg;
}

void MenuAdPage::showMenuAd() {
  gameObject().SetActive(true);
  if (GameObject* go = MenuAdImg.get()) {
    if (auto* img = go->GetComponent<Image>()) {
      // The tween runs on after this method returns, so its callbacks hold a Ref, not the raw
      // pointer; once that is empty, the getter gives 1 and the setter does nothing.
      Ref<Image> ref(img);
      img->color.a = 0;
      Tween::Cancel(*go);
      Tween::Alpha(
          *go, 1, kFadeSeconds, [ref] { return ref ? ref->color.a : 1.0f; },
          [ref](float a) {
            if (Image* i = ref.get()) i->color.a = a;
          })
          .setIgnoreTimeScale();
    }
  }
  if (GameObject* b = CloseBtn.get()) {
    Tween::Cancel(*b);
    // Hidden (and so not pressable) until it pops in.
    b->transform().setLocalScale({0, 0, 1});
    // The pop starts 2.5 s after the page appears and takes 0.4 s, so the button is full size at
    // about 2.9 s.
    Tween::Scale(*b, {1, 1, 1}, kClosePopSeconds).setFrom({0, 0, 1}).setDelay(kCloseDelaySeconds).setEase(Ease::spring);
  }
}

void MenuAdPage::MenuAdClick() {
  AdManager* ads = AdManager::instance.get();
  const std::string link = ads ? ads->MenuAdLinkTo : "";
  Log("MenuAdLink=", link);
  UrlOpener::Open(link);
  Close();
}

void MenuAdPage::Close() {
  CancelInvoke("showMenuAd");
  gameObject().SetActive(false);
}

void MenuAdPage::Reflect(Reflector<MenuAdPage>& r) {
  r.StaticField("instance", &MenuAdPage::instance)
      .Field("MenuAdImg", &MenuAdPage::MenuAdImg)
      .Field("CloseBtn", &MenuAdPage::CloseBtn)
      .Method("Open", &MenuAdPage::Open)
      .Method("SetMenuAdTexture", &MenuAdPage::SetMenuAdTexture)
      .Method("showMenuAd", &MenuAdPage::showMenuAd)
      .Method("MenuAdClick", &MenuAdPage::MenuAdClick)
      .Method("Close", &MenuAdPage::Close);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::MenuAdPage)
