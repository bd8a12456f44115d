/*
 * Builds a test advert as a canvas above the game, pauses the application while it is up and
 * reports how it ended. Open creates the object, fills in its settings, calls Build and then
 * pauses; Update raises the start callback on its first run and afterwards drives the countdown or
 * the scripted viewer. The close control, the back key, the skip control and the script all lead
 * through CloseClick or SkipClick to End, which resumes the game before it calls back. A file-wide
 * reference to the open overlay keeps it to one advert at a time, and the ended_ flag makes the
 * ending happen once.
 */
#include "platform/services/ad_overlay.h"

#include <cmath>
#include <string>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace kestrel {

namespace {

// Above every page and pop-up of the game.
constexpr int kOverlaySortingOrder = 30000;

// Set by Open and not cleared by End; current() filters out an overlay that has already ended.
Ref<AdOverlay> openOverlay;

// The back key belongs to an open advert: read at the start of the frame, before any page of
// the game could take it to pause, resume or leave the level behind the advert.
class AdOverlayBackKey : public EngineSystem {
 public:
  // Adds the system once per world; later calls find it and return.
  static void Ensure(World& w) {
    if (w.GetSystem<AdOverlayBackKey>()) return;
    InputSystem::Ensure(w);  // input first, so the key is read before this looks at it
    w.AddSystem(std::make_unique<AdOverlayBackKey>());
  }
  // With no advert open the key is left for the game. With one open it is consumed even if Back
  // then does nothing, as during a playing video, so no page behind reacts to it.
  void BeginFrame() override {
    AdOverlay* o = AdOverlay::current();
    InputSystem* in = InputSystem::Get();
    if (!o || !in || !in->keyDown(KeyCode::Escape)) return;
    in->ConsumeKeyDown(KeyCode::Escape);
    o->Back();
  }
};

const char* Brand(AdNetwork n) {
  switch (n) {
    case AdNetwork::admob: return "AdMob";
    case AdNetwork::ironsource: return "ironSource";
    case AdNetwork::vendor: return "Vendor Ads";
  }
  return "";
}

Color BrandColor(AdNetwork n) {
  switch (n) {
    case AdNetwork::admob: return Color::Hex(0x2f6fb5);
    case AdNetwork::ironsource: return Color::Hex(0x6b3fa0);
    case AdNetwork::vendor: return Color::Hex(0x2a8a5a);
  }
  return Color::white();
}

// Both anchors are the same point of the parent, so `size` is the node's own size and `pos` its
// offset from that point: the network bar hangs from the top centre, 44 down, which is half its
// height of 88.
GameObject& Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject& go = CreateGameObject(name, parent);
  auto& rt = go.AddComponent<RectTransform>();
  rt.SetAnchors(anchor, anchor);
  rt.sizeDelta = size;
  rt.setAnchoredPosition(pos);
  return go;
}

Image& Fill(GameObject& go, Color c) {
  auto& img = go.AddComponent<Image>();
  img.color = c;
  return img;
}

Text& Label(GameObject& go, const std::string& s, int size, Color c, bool bold = false) {
  auto& t = go.AddComponent<Text>();
  t.text = s;
  t.fontSize = size;
  t.alignment = TextAnchor::MiddleCenter;
  t.color = c;
  t.bold = bold;
  // Captions lie over their button's image; not being a raycast target, the text does not take the
  // press meant for the button.
  t.raycastTarget = false;
  return t;
}

GameObject& ButtonNode(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                       Color c, const std::string& caption, std::function<void()> onClick) {
  GameObject& go = Node(name, parent, anchor, pos, size);
  Fill(go, c);
  go.AddComponent<Button>().onClick.AddListener(std::move(onClick));
  GameObject& text = CreateGameObject("Text", &go.transform());
  auto& rt = text.AddComponent<RectTransform>();
  // Anchors at opposite corners and no extra size make the caption fill the button, whatever size
  // the caller chose.
  rt.SetAnchors({0, 0}, {1, 1});
  rt.sizeDelta = {0, 0};
  Label(text, caption, 26, Color::white(), true);
  return go;
}

}  // namespace

// Also returns false without a current world. In both refusals neither callback is kept or called
// and the pause state is untouched.
bool AdOverlay::Open(AdNetwork network, AdFormat format, StartFn onStarted, EndFn onEnd) {
  if (isOpen()) return false;
  World* w = World::current();
  if (!w) return false;
  AdOverlayBackKey::Ensure(*w);
  GameObject* go = nullptr;
  {
    BuildScope scope(*w);
    go = &w->CreateGameObject("AdOverlay");
    w->DontDestroyOnLoad(*go);
    go->AddComponent<RectTransform>();
    auto& canvas = go->AddComponent<Canvas>();
    canvas.sortingOrder = kOverlaySortingOrder;
    auto& view = go->AddComponent<AdOverlay>();
    // Network and format must be set before Build, which picks the colours, texts and controls by
    // them.
    view.network = network;
    view.format = format;
    view.openedAt = AdSandbox::Now();
    const AdNetworkBehaviour& b = AdSandbox::Behaviour(network);
    // Only a video in a window gets the fixed 6 seconds. An interactive interstitial also receives
    // showSeconds here, but Update does not use it, since the player closes that one.
    view.length = AdSandbox::interactive() && format == AdFormat::video ? kWindowVideoSeconds : b.showSeconds;
    view.onStarted_ = std::move(onStarted);
    view.onEnd_ = std::move(onEnd);
    view.Build();
    openOverlay = &view;
  }
  // Undone by End, or by OnDestroy if the overlay goes away without End.
  Application::SetPaused(true);
  return true;
}

bool AdOverlay::isOpen() { return current() != nullptr; }

// Checking ended_ as well as the reference frees the slot as soon as End sets the flag, without
// depending on when the object is really destroyed.
AdOverlay* AdOverlay::current() {
  AdOverlay* o = openOverlay.get();
  return o && !o->ended_ ? o : nullptr;
}

void AdOverlay::Build() {
  Transform* root = &gameObject().transform();
  // The backdrop takes every touch: nothing of the game underneath can be pressed.
  GameObject& back = CreateGameObject("Backdrop", root);
  auto& brt = back.AddComponent<RectTransform>();
  brt.SetAnchors({0, 0}, {1, 1});
  brt.sizeDelta = {0, 0};
  Fill(back, Color::Hex(0x0b0f16, 0.97f));

  const Color brand = BrandColor(network);
  GameObject& bar = Node("Network", root, {0.5f, 1}, {0, -44}, {1280, 88});
  Fill(bar, brand);
  Label(bar, std::string(Brand(network)) + "  ·  test " + (format == AdFormat::video ? "video" : "advert"), 34,
        Color::white(), true);

  GameObject& card = Node("Card", root, {0.5f, 0.5f}, {0, 10}, {760, 380});
  Fill(card, Color::Hex(0xf4f6fa));
  GameObject& stripe = Node("Stripe", &card.transform(), {0.5f, 1}, {0, -30}, {760, 60});
  Fill(stripe, brand);
  Label(Node("Title", &card.transform(), {0.5f, 0.5f}, {0, 70}, {700, 70}), "TEST ADVERT", 52,
        Color::Hex(0x14202e), true);
  Label(Node("Body", &card.transform(), {0.5f, 0.5f}, {0, -10}, {700, 60}),
        format == AdFormat::video ? "A sample video from the sandbox network" : "A sample interstitial from the sandbox network",
        24, Color::Hex(0x3a4656));
  countdown_ = &Label(Node("Countdown", &card.transform(), {0.5f, 0.5f}, {0, -90}, {700, 60}), "", 40, brand, true);

  status_ = &Label(Node("Status", root, {0.5f, 0}, {0, 150}, {1000, 50}), "", 26, Color::Hex(0xd8dee8));

  // The click handlers hold a reference and test it, not a bare pointer, so a click that arrives
  // after the overlay is gone does nothing.
  Ref<AdOverlay> self(this);
  closeButton_ = &ButtonNode("Close", root, {1, 1}, {-70, -140}, {110, 64}, Color::Hex(0x5a6472), "X", [self] {
    if (AdOverlay* o = self.get()) o->CloseClick();
  });
  if (format == AdFormat::video) {
    skipButton_ = &ButtonNode("Skip", root, {1, 0}, {-130, 70}, {200, 70}, Color::Hex(0x5a6472), "Skip", [self] {
      if (AdOverlay* o = self.get()) o->SkipClick();
    });
    // A video's close control appears once it has played.
    closeButton_->SetActive(false);
    status_->text = "Watch to the end for your reward";
  } else {
    status_->text = AdSandbox::interactive() ? "Close the advert to go back to the game" : "";
  }
}

void AdOverlay::Update() {
  if (ended_) return;
  // The start callback waits for the first Update so that it does not run inside Open: the caller
  // can finish its own bookkeeping first. The flag is set before the call, and the callback may
  // itself end the advert, hence the second look at ended_.
  if (!started_) {
    started_ = true;
    if (onStarted_) onStarted_();
    if (ended_) return;
  }
  const double elapsed = AdSandbox::Now() - openedAt;
  const AdNetworkBehaviour& b = AdSandbox::Behaviour(network);
  if (format == AdFormat::video && !videoDone_) {
    // Rounded up, so the count reaches 0 only when the time is over: of 6 seconds, 1.3 elapsed
    // leaves 4.7 and shows 5, and 5.2 elapsed still shows 1.
    const double left = std::max(0.0, length - elapsed);
    if (Text* t = countdown_.get()) t->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
    // Any outcome but complete counts as a skip here. This must be tested before the branch below,
    // because both become true at the same moment and that branch would grant the reward.
    const bool scriptedSkip = !AdSandbox::interactive() && b.videoOutcome != VideoOutcome::complete;
    if (scriptedSkip && elapsed >= length) {
      SkipClick();
      return;
    }
    if (left <= 0) {
      // Set before CloseClick, which refuses a video that is not done. In a window the advert now
      // stays until the player closes it.
      videoDone_ = true;
      if (Text* t = countdown_.get()) t->text = "Reward earned";
      if (Text* s = status_.get()) s->text = "You watched the video: the reward is yours";
      if (GameObject* skip = skipButton_.get()) skip->SetActive(false);
      if (GameObject* close = closeButton_.get()) close->SetActive(true);
      if (!AdSandbox::interactive()) CloseClick();
    }
    return;
  }
  if (format == AdFormat::interstitial && !AdSandbox::interactive() && elapsed >= length) CloseClick();
}

void AdOverlay::CloseClick() {
  if (ended_) return;
  if (format == AdFormat::video && !videoDone_) return;  // a playing video is left by Skip
  End(true);
}

void AdOverlay::Back() {
  // As a phone's back button: it closes what the close control would; a playing video stays.
  CloseClick();
}

void AdOverlay::SkipClick() {
  if (ended_ || format != AdFormat::video || videoDone_) return;
  if (Text* s = status_.get()) s->text = "Skipped: no reward";
  End(false);
}

void AdOverlay::End(bool watched) {
  // Set first: from here isOpen() is false, further clicks return early, and the later OnDestroy
  // leaves the pause state alone, which may by then belong to the next advert.
  ended_ = true;
  Log("Ad overlay: ", AdNetworkName(network), " ", AdFormatName(format), watched ? " closed" : " skipped");
  world().Destroy(gameObject());
  // Must come before the callback. If that opens another advert, its pause would otherwise be
  // lifted again here.
  Application::SetPaused(false);
  // The callback may open the next advert at once; this one no longer counts as open.
  EndFn fn = std::move(onEnd_);
  if (fn) fn(watched);
}

void AdOverlay::OnDestroy() {
  // Torn down with its world while open: the game must not stay paused.
  if (!ended_) {
    ended_ = true;
    Application::SetPaused(false);
  }
}

void AdOverlay::Reflect(Reflector<AdOverlay>& r) {
  r.ReadOnly("openedAt", &AdOverlay::openedAt);
  r.ReadOnly("length", &AdOverlay::length);
  r.Method("CloseClick", &AdOverlay::CloseClick);
  r.Method("SkipClick", &AdOverlay::SkipClick);
}

KESTREL_REGISTER(AdOverlay)

}  // namespace kestrel
