/*
 * Runs the rating panel and announces when it is answered. Open resets the panel, StarClick
 * chooses which of two buttons appears, and RateClick or ThankYouClick saves "IsRated", calls the
 * subscribers and closes. The subscriber list belongs to the program and not to a page, so buttons
 * can subscribe before a page exists and stay subscribed after it is destroyed.
 */
#include "social/rate_page.h"

#include <utility>

#include "ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/store/saved_state.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"

namespace kestrel {

namespace {
constexpr float kSlideFromY = 1000;
constexpr float kSlideSeconds = 0.4f;
constexpr float kRewardDelay = 2;

struct Subscriber {
  int token;
  RatePage::RateSuccessCheck fn;
};
// Built on first use, so a subscriber does not depend on the order in which static objects are set
// up.
std::vector<Subscriber>& Subscribers() {
  static std::vector<Subscriber> list;
  return list;
}
// Starts at 1 because RateBtnHandler takes a token of 0 to mean not subscribed.
int g_nextToken = 1;

void SetActive(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}

void ShowDesc(const Ref<GameObject>& desc, const std::string& text) {
  // An empty text leaves the label as it is.
  if (text.empty()) return;
  if (GameObject* g = desc.get())
    if (Text* t = g->GetComponent<Text>()) t->text = text;
}

void SlideIn(const Ref<GameObject>& popUp) {
  if (GameObject* panel = popUp.get()) {
    // Stops a slide still running from an earlier opening, so the panel starts over from the top.
    Tween::Cancel(*panel);
    panel->transform().setLocalPosition({0, 0, 0});
    Tween::MoveLocal(*panel, {0, 0, 0}, kSlideSeconds).setFrom({0, kSlideFromY, 0}).setEase(Ease::spring);
  }
}
}  // namespace

Ref<RatePage> RatePage::instance;

int RatePage::SubscribeRateSuccess(RateSuccessCheck fn) {
  const int token = g_nextToken++;
  Subscribers().push_back({token, std::move(fn)});
  return token;
}

void RatePage::UnsubscribeRateSuccess(int token) {
  auto& list = Subscribers();
  // An unknown or already removed token matches nothing and changes nothing.
  std::erase_if(list, [token](const Subscriber& s) { return s.token == token; });
}

// Since the copy is what gets called, a subscriber removed during the round is still called in
// that round and must cope with it, as RateBtnHandler does through its Ref.
void RatePage::RaiseRateSuccess() {
  // A copy: a subscriber may unsubscribe (or disable another) while being called.
  std::vector<Subscriber> list = Subscribers();
  for (auto& s : list)
    if (s.fn) s.fn();
}

size_t RatePage::rateSuccessSubscribers() { return Subscribers().size(); }

void RatePage::Awake() {
  instance = this;
  gameObject().SetActive(false);
}

void RatePage::OnDestroy() {
  // Another page may have taken over `instance` in its Awake, and destroying this one must not
  // clear that.
  if (instance.get() == this) instance = nullptr;
}

// Also false when a parent object is inactive.
bool RatePage::isShowing() const { return gameObject().activeInHierarchy(); }

std::string RatePage::StoreLink() { return "market://details?id=" + AdManager::PackageId(); }

void RatePage::Open() {
  gameObject().SetActive(true);
  for (auto& star : FillStars) SetActive(star, false);
  // Both buttons stay hidden until a star is picked, so the page offers no answer without one.
  SetActive(ThankYouBtn, false);
  SetActive(RateBtn, false);
  if (AdManager* ads = AdManager::instance.get()) ShowDesc(Desc, ads->RateDesc);
  SlideIn(PopUp);
}

void RatePage::StarClick(int StarCount) {
  // Both go off first, so a changed choice leaves just one: 3 stars show ThankYouBtn, then 4 swap
  // it for RateBtn.
  SetActive(RateBtn, false);
  SetActive(ThankYouBtn, false);
  // Stars beyond the count keep what they showed: five then two leaves five filled.
  for (int i = 0; i < StarCount && i < static_cast<int>(FillStars.size()); ++i)
    SetActive(FillStars[static_cast<size_t>(i)], true);
  SetActive(StarCount >= 4 ? RateBtn : ThankYouBtn, true);
}

void RatePage::RateClick() {
  // Saved before the subscribers are called, so code that reads the flag during the announcement
  // already finds the game rated. This also holds without an AdManager, when no link is opened and
  // no coins are paid.
  SavedState::SetString("IsRated", "true");
  AdManager* ads = AdManager::instance.get();
  if (ads) {
    ads->OpenLink(StoreLink());
    if (ads->RateCoins > 0) ads->AddCoinsWithDelay(kRewardDelay, ads->RateCoins, AdManager::RewardDescType::Rating);
  } else {
    LogWarning("RatePage: no AdManager: the store page is not opened");
  }
  RaiseRateSuccess();
  Close();
}

void RatePage::ThankYouClick() {
  // A low rating counts as rated too, so rate buttons switch off, but no store page opens and no
  // coins are paid.
  SavedState::SetString("IsRated", "true");
  RaiseRateSuccess();
  Close();
}

void RatePage::Close() { gameObject().SetActive(false); }

void RatePage::Reflect(Reflector<RatePage>& r) {
  r.StaticField("instance", &RatePage::instance)
      .Field("PopUp", &RatePage::PopUp)
      .Field("RateBtn", &RatePage::RateBtn)
      .Field("ThankYouBtn", &RatePage::ThankYouBtn)
      .Field("Desc", &RatePage::Desc)
      .Property("isShowing", [](const RatePage& p) { return p.isShowing(); })
      .Method("Open", &RatePage::Open)
      .Method("StarClick", &RatePage::StarClick)
      .Method("RateClick", &RatePage::RateClick)
      .Method("ThankYouClick", &RatePage::ThankYouClick)
      .Method("Close", &RatePage::Close);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::RatePage)
