/*
 * Slides the share panel in, holds its close button back for a while, and turns a successful share
 * into a saved flag and a delayed coin reward. Awake publishes the page through a static reference
 * and hides it; callers then use Open, and either ShareClick or Close hides it again. AdManager
 * does the sharing and paying; without it the page still opens and closes.
 */
#include "social/share_page.h"

#include "ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/services/android_plugin.h"
#include "platform/store/saved_state.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace kestrel {

namespace {
constexpr float kSlideFromY = 1000;
constexpr float kSlideSeconds = 0.4f;
constexpr float kCloseGrowSeconds = 0.5f;
constexpr float kRewardDelay = 2;

void SetInteractable(GameObject& go, bool on) {
  if (Button* b = go.GetComponent<Button>()) b->interactable = on;
}
}  // namespace

Ref<SharePage> SharePage::instance;

void SharePage::Awake() {
  instance = this;
  gameObject().SetActive(false);
}

// A page created later may have taken over the instance in Awake; its reference must survive the
// end of this one.
void SharePage::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

bool SharePage::isShowing() const { return gameObject().activeInHierarchy(); }

// Being active is not enough: during the delay the button is active but has size zero and is not
// interactable.
bool SharePage::closeReady() const {
  GameObject* c = CloseBtn.get();
  if (!c || !c->activeInHierarchy()) return false;
  const Button* b = c->GetComponent<Button>();
  return b && b->interactable && c->transform().localScale().x > 0;
}

void SharePage::Open() {
  gameObject().SetActive(true);
  if (AdManager* ads = AdManager::instance.get())
    if (!ads->ShareDesc.empty())
      if (GameObject* d = Desc.get())
        if (Text* t = d->GetComponent<Text>()) t->text = ads->ShareDesc;
  if (GameObject* panel = PopUp.get()) {
    Tween::Cancel(*panel);
    panel->transform().setLocalPosition({0, 0, 0});
    Tween::MoveLocal(*panel, {0, 0, 0}, kSlideSeconds).setFrom({0, kSlideFromY, 0}).setEase(Ease::spring);
  }
  if (GameObject* close = CloseBtn.get()) {
    // The full size is read on the first opening only: a later one may find the button at zero or
    // half grown, and would keep that as its size.
    if (!sizeKnown_) {
      closeSize_ = close->transform().localScale();
      sizeKnown_ = true;
    }
    Tween::Cancel(*close);
    close->transform().setLocalScale({0, 0, 0});
    // A button of size zero is still under the pointer's hit test: it stays off until grown.
    SetInteractable(*close, false);
    // With a 2.5 s delay and 0.5 s of growth the button takes presses 3 s after opening. The
    // callback goes through a Ref and checks it, since the button may be gone by then.
    Ref<GameObject> c(close);
    Tween::Scale(*close, closeSize_, kCloseGrowSeconds)
        .setFrom({0, 0, 0})
        .setDelay(kCloseDelay)
        .setEase(Ease::spring)
        .setOnComplete([c] {
          if (GameObject* g = c.get()) SetInteractable(*g, true);
        });
  }
}

void SharePage::ShareClick() {
  if (AdManager* ads = AdManager::instance.get()) {
    // A share the plug-in refused is neither remembered nor paid: the offer may come again.
    try {
      ads->FacebookShare(0);
    } catch (const PluginError& e) {
      LogWarning("SharePage: not shared: ", e.what());
      Close();
      return;
    }
    SavedState::SetString("IsFBShared", "true");
    if (ads->ShareCoins > 0) ads->AddCoinsWithDelay(kRewardDelay, ads->ShareCoins, AdManager::RewardDescType::Sharing);
  } else {
    LogWarning("SharePage: no AdManager: nothing shared");
  }
  Close();
}

void SharePage::Close() { gameObject().SetActive(false); }

void SharePage::Reflect(Reflector<SharePage>& r) {
  r.StaticField("instance", &SharePage::instance)
      .Field("PopUp", &SharePage::PopUp)
      .Field("CloseBtn", &SharePage::CloseBtn)
      .Field("Desc", &SharePage::Desc)
      .Property("isShowing", [](const SharePage& p) { return p.isShowing(); })
      .Property("closeReady", [](const SharePage& p) { return p.closeReady(); })
      .Method("Open", &SharePage::Open)
      .Method("ShareClick", &SharePage::ShareClick)
      .Method("Close", &SharePage::Close);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::SharePage)
