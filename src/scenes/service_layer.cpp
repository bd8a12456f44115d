/*
 * Creates, once per run, the pages on the shared service canvas and a persistent object that
 * carries the ad, web view, notification and other service components. The page builders follow
 * one pattern: add a page, attach its controller component, build the widgets, and give the
 * controller pointers to those it has to change. Clicks travel the other way, from a button
 * through a Ref to a method of the controller. The loading page has no buttons; it is passed to
 * the ad manager instead.
 */
#include "scenes/service_layer.h"

#include "ads/ad_controller.h"
#include "ads/ad_manager.h"
#include "ads/callbacks_controller.h"
#include "ads/full_screen_controller.h"
#include "ads/service_canvas.h"
#include "config/lc_more_games.h"
#include "config/menu_ad_page.h"
#include "config/service_settings.h"
#include "config/web_view_controller.h"
#include "config/xml_reader.h"
#include "notifications/notification_controller.h"
#include "platform/ui/button.h"
#include "menu/loading_animation.h"
#include "menu/menu_icons.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"
#include "social/coins_added_pop_up.h"
#include "social/rate_page.h"
#include "social/share_page.h"
#include "social/welcome_gift_page.h"

namespace kestrel {

namespace {

// These are separate from the colours of the same names in menu_ui, and the values can differ:
// kPanel has an opacity of 0.95 here and 0.86 there. A change to the shared look has to be made in
// both places.
const Color kPanel = Color::Hex(0x14202e, 0.95f);
const Color kAccent = Color::Hex(0xf28c28);
const Color kGreen = Color::Hex(0x3bb273);
const Color kText = Color::Hex(0xf4f6fa);
const Color kCoin = Color::Hex(0xffcc33);

// T must be a type that ServiceSettings::ApplyGame accepts. The settings are applied after
// AddComponent returns, so code that runs inside that call still sees the component's defaults.
template <class T>
T& AddService(GameObject& go) {
  T& c = go.AddComponent<T>();
  ServiceSettings::ApplyGame(c);
  return c;
}

// Unlike the pop-up builders, this one does not activate its page. It returns a Ref because the ad
// manager that will hold the page is created later.
Ref<GameObject> BuildLoading() {
  GameObject& page = ServiceCanvas::AddPage("Loading");
  // Relies on AddPage having given the page an Image, since the pointer is used directly.
  page.GetComponent<Image>()->color = Color::Hex(0x0d1622);
  auto& anim = page.AddComponent<LoadingAnimation>();
  GameObject& spinner = UiBuild::Node("Spinner", &page.transform(), {0.5f, 0.5f}, {0, 40}, {120, 120});
  auto& img = spinner.AddComponent<Image>();
  img.color = kAccent;
  img.sprite = SpinnerIcon();
  img.preserveAspect = true;
  anim.rotator = &spinner;
  // Left-aligned, so the start of the word stays in place if the text after it grows or shrinks.
  anim.LoadingText = &UiBuild::Label("LoadingText", &page.transform(), {0.5f, 0.5f}, {60, -70}, {300, 50}, "Loading", 32,
                                     TextAnchor::MiddleLeft, kText, true);
  return &page;
}

void BuildWelcomeGift() {
  GameObject& page = ServiceCanvas::AddPage("WelcomeGiftPage");
  page.SetActive(true);  // wakes the page, which hides itself
  auto& gift = page.AddComponent<WelcomeGiftPage>();
  // Opaque: the start-up splash behind it would show through.
  Image& panel = UiBuild::Panel("PopUp", &page.transform(), {0.5f, 0.5f}, {0, 0}, {620, 400}, Color::Hex(0x14202e));
  panel.cornerRadius = UiBuild::kPanelRadius;
  UiBuild::Label("Title", &panel.transform(), {0.5f, 1}, {0, -60}, {560, 60}, "WELCOME GIFT", 40,
                 TextAnchor::MiddleCenter, kCoin, true);
  auto& desc = UiBuild::Label("Desc", &panel.transform(), {0.5f, 0.5f}, {0, 40}, {540, 110},
                              "Welcome, rider! Here are some coins to start you off.", 28, TextAnchor::MiddleCenter,
                              kText);
  // The coin and the amount side by side, centred as a pair.
  auto& icon = UiBuild::Node("CoinIcon", &panel.transform(), {0.5f, 0.5f}, {-80, -50}, {70, 70}).AddComponent<Image>();
  icon.sprite = CoinIcon();
  icon.preserveAspect = true;
  // Built without text; the controller receives this label as Amount. The icon, 70 wide and
  // centred at -80, ends at -45, and the label, 160 wide and centred at 47, starts at -33, which
  // leaves a gap of 12.
  auto& amount = UiBuild::Label("Amount", &panel.transform(), {0.5f, 0.5f}, {47, -50}, {160, 70}, "", 40,
                                TextAnchor::MiddleLeft, kCoin, true);
  // The button stores its handler, which may outlive this function and the component. The handler
  // therefore holds a Ref and looks the page up on each click, doing nothing once the page is
  // gone.
  Ref<WelcomeGiftPage> g(&gift);
  GameObject& claim = UiBuild::Button("ClaimBtn", &panel.transform(), {0.5f, 0}, {0, 70}, {260, 76}, kGreen, "CLAIM", 32,
                                      [g] {
                                        if (WelcomeGiftPage* p = g.get()) p->claimBtnClick();
                                      });
  gift.PopUp = &panel.gameObject();
  gift.ClaimBtn = &claim;
  gift.Desc = &desc.gameObject();
  gift.Amount = &amount.gameObject();
}

void BuildMenuAd() {
  GameObject& page = ServiceCanvas::AddPage("MenuAdPage");
  page.GetComponent<Image>()->color = Color{0, 0, 0, 0.8f};
  page.SetActive(true);  // wakes the page, which hides itself
  auto& ad = page.AddComponent<MenuAdPage>();
  Ref<MenuAdPage> a(&ad);
  // The whole picture is the click area for the ad. It has no sprite at this point; the controller
  // gets the node as MenuAdImg.
  GameObject& picture = UiBuild::Node("MenuAdImg", &page.transform(), {0.5f, 0.5f}, {0, 0}, {1000, 560});
  auto& img = picture.AddComponent<Image>();
  img.preserveAspect = true;
  picture.AddComponent<Button>().onClick.AddListener([a] {
    if (MenuAdPage* p = a.get()) p->MenuAdClick();
  });
  // The picture reaches 500 by 280 from the centre, so a button centred at 520, 300 sits on its
  // upper right corner. At 72 units square it starts at 484, 264 and overlaps the picture by 16
  // units each way.
  GameObject& close = UiBuild::Button("CloseBtn", &page.transform(), {0.5f, 0.5f}, {520, 300}, {72, 72},
                                      Color::Hex(0x5a6472), "X", 32, [a] {
                                        if (MenuAdPage* p = a.get()) p->Close();
                                      });
  // The component was attached before these widgets existed, so they are handed over at the end.
  ad.MenuAdImg = &picture;
  ad.CloseBtn = &close;
}

// A card in the lower right, over the level-complete page; it leaves the page under it usable.
void BuildMoreGames() {
  GameObject& page = ServiceCanvas::AddPage("LCMoreGames", false);
  page.SetActive(true);
  auto& more = page.AddComponent<LCMoreGames>();
  Image& card = UiBuild::Panel("Card", &page.transform(), {1, 0}, {-190, 170}, {340, 250}, kPanel);
  card.cornerRadius = UiBuild::kPanelRadius;
  UiBuild::Label("Title", &card.transform(), {0.5f, 1}, {0, -24}, {320, 40}, "MORE GAMES", 24, TextAnchor::MiddleCenter,
                 kCoin, true);
  Ref<LCMoreGames> m(&more);
  // All slots get the same position and size, so they lie on top of each other and two active ones
  // would overlap. The coin is just the sprite they start with.
  for (int i = 0; i < LCMoreGames::kSlots; ++i) {
    GameObject& slot = UiBuild::Node("Slot" + std::to_string(i), &card.transform(), {0.5f, 0.5f}, {0, -18}, {300, 169});
    auto& img = slot.AddComponent<Image>();
    img.color = Color::white();
    img.sprite = CoinIcon();
    img.preserveAspect = true;
    // `i` is captured by value, so each handler keeps its own slot number after the loop has
    // ended.
    slot.AddComponent<Button>().onClick.AddListener([m, i] {
      if (LCMoreGames* p = m.get()) p->MGBtnClick(i);
    });
    // Slots start hidden, and LCMoreGames reaches them through MGList. They are appended in loop
    // order, so the number passed to MGBtnClick is also the slot's position among those added
    // here.
    slot.SetActive(false);
    more.MGList.emplace_back(&slot);
  }
}

void BuildCoinsAddedPopUp() {
  GameObject& page = ServiceCanvas::AddPage("CoinsAddedPopUp");
  page.SetActive(true);  // wakes the pop-up, which hides itself
  auto& popUp = page.AddComponent<CoinsAddedPopUp>();
  Image& panel = UiBuild::Panel("PopUp", &page.transform(), {0.5f, 0.5f}, {0, 0}, {620, 420}, kPanel);
  panel.cornerRadius = UiBuild::kPanelRadius;
  UiBuild::Label("Title", &panel.transform(), {0.5f, 1}, {0, -56}, {560, 60}, "COINS ADDED", 40,
                 TextAnchor::MiddleCenter, kCoin, true);
  auto& desc = UiBuild::Label("Desc", &panel.transform(), {0.5f, 0.5f}, {0, 70}, {560, 50}, "Thank you!", 30,
                              TextAnchor::MiddleCenter, kText);
  // The icon spans -247 to -183 and the amount label -170 to 250, so together they are close to
  // centred in the panel, with a gap of 13 between them.
  auto& icon = UiBuild::Node("CoinIcon", &panel.transform(), {0.5f, 0.5f}, {-215, -5}, {64, 64}).AddComponent<Image>();
  icon.sprite = CoinIcon();
  icon.preserveAspect = true;
  auto& amount = UiBuild::Label("RewardDesc", &panel.transform(), {0.5f, 0.5f}, {40, -5}, {420, 60}, "", 32,
                                TextAnchor::MiddleLeft, kCoin, true);
  Ref<CoinsAddedPopUp> p(&popUp);
  // No pointer to this button is stored in the pop-up, unlike the close button, so it shows and
  // hides along with the panel around it.
  UiBuild::Button("WatchVideoBtn", &panel.transform(), {0.5f, 0}, {0, 70}, {380, 76}, kGreen, "WATCH VIDEO: MORE COINS",
                  26, [p] {
                    if (CoinsAddedPopUp* c = p.get()) c->WatchVideoClick();
                  });
  GameObject& close = UiBuild::Button("CloseBtn", &panel.transform(), {1, 1}, {-10, -10}, {64, 64}, kAccent, "X", 30, [p] {
    if (CoinsAddedPopUp* c = p.get()) c->Close();
  });
  popUp.PopUp = &panel.gameObject();
  popUp.CloseBtn = &close;
  popUp.Desc = &desc;
  popUp.RewardDesc = &amount;
}

// Tint of the star shape that remains visible where the coin-coloured fill is hidden.
const Color kStarOff = Color::Hex(0x3a4a5e);

void BuildRatePage() {
  GameObject& page = ServiceCanvas::AddPage("RatePage");
  page.SetActive(true);  // wakes the page, which hides itself
  auto& rate = page.AddComponent<RatePage>();
  Ref<RatePage> r(&rate);
  Image& panel = UiBuild::Panel("PopUp", &page.transform(), {0.5f, 0.5f}, {0, 0}, {680, 440}, kPanel);
  panel.cornerRadius = UiBuild::kPanelRadius;
  UiBuild::Label("Title", &panel.transform(), {0.5f, 1}, {0, -56}, {600, 60}, "RATE US", 40, TextAnchor::MiddleCenter,
                 kCoin, true);
  auto& desc = UiBuild::Label("Desc", &panel.transform(), {0.5f, 0.5f}, {0, 80}, {600, 70},
                              "Enjoying the ride? Tell us how many stars it earns.", 28, TextAnchor::MiddleCenter, kText);
  // Stars count from 1 so that the click handler receives the rating itself. With a step of 96
  // their centres lie at -192, -96, 0, 96 and 192, and the 84-unit buttons leave gaps of 12.
  for (int i = 1; i <= 5; ++i) {
    // The button's own colour is fully transparent: it only provides the click area, and the two
    // images below it draw the star.
    GameObject& star = UiBuild::Button("Star" + std::to_string(i), &panel.transform(), {0.5f, 0.5f},
                                       {static_cast<float>((i - 3) * 96), -10}, {84, 84}, Color(0, 0, 0, 0), "", 10,
                                       [r, i] {
                                         if (RatePage* p = r.get()) p->StarClick(i);
                                       });
    auto& empty = UiBuild::Node("Empty", &star.transform(), {0.5f, 0.5f}, {0, 0}, {80, 80}).AddComponent<Image>();
    empty.sprite = StarIcon();
    empty.color = kStarOff;
    // Neither star image takes clicks, so a tap on the picture reaches the button behind it.
    empty.raycastTarget = false;
    GameObject& fill = UiBuild::Node("Fill", &star.transform(), {0.5f, 0.5f}, {0, 0}, {80, 80});
    auto& fillImg = fill.AddComponent<Image>();
    fillImg.sprite = StarIcon();
    fillImg.color = kCoin;
    fillImg.raycastTarget = false;
    // The list counts from 0 and the stars from 1: the fill of star 1 is the first entry added
    // here, that of star 5 the fifth.
    rate.FillStars.push_back(&fill);
  }
  GameObject& rateBtn = UiBuild::Button("RateBtn", &panel.transform(), {0.5f, 0}, {0, 70}, {300, 76}, kGreen, "RATE", 32,
                                        [r] {
                                          if (RatePage* p = r.get()) p->RateClick();
                                        });
  // Has the same anchor, offset and size as the rate button, so just one of the two should be
  // visible at a time. This builder hides neither; RatePage gets pointers to both.
  GameObject& thanks = UiBuild::Button("ThankYouBtn", &panel.transform(), {0.5f, 0}, {0, 70}, {300, 76}, kAccent,
                                       "THANK YOU", 32, [r] {
                                         if (RatePage* p = r.get()) p->ThankYouClick();
                                       });
  UiBuild::Button("CloseBtn", &panel.transform(), {1, 1}, {-10, -10}, {64, 64}, kAccent, "X", 30, [r] {
    if (RatePage* p = r.get()) p->Close();
  });
  rate.PopUp = &panel.gameObject();
  rate.RateBtn = &rateBtn;
  rate.ThankYouBtn = &thanks;
  rate.Desc = &desc.gameObject();
}

void BuildSharePage() {
  GameObject& page = ServiceCanvas::AddPage("SharePage");
  page.SetActive(true);  // wakes the page, which hides itself
  auto& share = page.AddComponent<SharePage>();
  Ref<SharePage> sp(&share);
  // Opaque: the start-up splash behind it would show through.
  Image& panel = UiBuild::Panel("PopUp", &page.transform(), {0.5f, 0.5f}, {0, 0}, {620, 400}, Color::Hex(0x14202e));
  panel.cornerRadius = UiBuild::kPanelRadius;
  UiBuild::Label("Title", &panel.transform(), {0.5f, 1}, {0, -56}, {560, 60}, "SHARE", 40, TextAnchor::MiddleCenter,
                 kCoin, true);
  auto& desc = UiBuild::Label("Desc", &panel.transform(), {0.5f, 0.5f}, {0, 30}, {540, 110},
                              "Share the game with your friends and earn coins!", 28, TextAnchor::MiddleCenter, kText);
  // The click goes to ShareClick, but the page is given no pointer to this button; it receives the
  // close button and the description as separate objects below.
  UiBuild::Button("ShareBtn", &panel.transform(), {0.5f, 0}, {0, 70}, {300, 76}, kGreen, "SHARE", 32, [sp] {
    if (SharePage* p = sp.get()) p->ShareClick();
  });
  GameObject& close = UiBuild::Button("CloseBtn", &panel.transform(), {1, 1}, {-10, -10}, {64, 64}, kAccent, "X", 30, [sp] {
    if (SharePage* p = sp.get()) p->Close();
  });
  share.PopUp = &panel.gameObject();
  share.CloseBtn = &close;
  share.Desc = &desc.gameObject();
}

}  // namespace

// The check comes before anything is created, so a repeated call leaves no second canvas page or
// service object behind. It depends on AdManager::instance remaining set between scenes.
void BuildServiceLayer(World& world) {
  // One service layer per run: a start-up scene loaded again finds it alive.
  if (AdManager::instance) return;
  BuildScope scope(world);
  // The result is not used: the call is made for its effect, ahead of the first AddPage.
  ServiceCanvas::Get();
  Ref<GameObject> loading = BuildLoading();
  BuildWelcomeGift();
  BuildMenuAd();
  BuildMoreGames();

  GameObject& service = world.CreateGameObject("AdManager");
  // Keeps the object, and with it the ad manager that the check at the top looks for, alive when
  // another scene loads.
  world.DontDestroyOnLoad(service);
  auto& ads = AddService<AdManager>(service);
  // The loading page was built before the manager, so its Ref is passed on here, after the
  // manager's settings have been applied.
  ads.Loading = loading;
  AddService<WebViewController>(service);
  AddService<NotificationController>(service);
  AddService<XMLReader>(service);
  AddService<AdController>(service);
  AddService<CallbacksController>(service);
  // Added directly and not through AddService, so no game settings are applied to it.
  service.AddComponent<FullScreenController>();
  BuildRatePage();
  BuildSharePage();
  BuildCoinsAddedPopUp();
}

}  // namespace kestrel
