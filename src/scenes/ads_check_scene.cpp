/*
 * Builds a page of buttons that each run one operation of AdsCheckSamplePage, grouped in one row
 * per ad network. The camera and the AdsDisplayCheck object come first, then the canvas that
 * carries the page component. A local table lists the buttons, and one loop places them and binds
 * each to its operation. The handlers reach the page through a Ref, so a press does nothing once
 * the page is gone.
 */
#include "scenes/ads_check_scene.h"

#include <functional>
#include <string>
#include <vector>

#include "ads/ads_check_sample_page.h"
#include "ads/ads_display_check.h"
#include "config/service_settings.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"

namespace kestrel {

namespace {
const Color kBack = Color::Hex(0x101923);
const Color kText = Color::Hex(0xf4f6fa);
const Color kDim = Color::Hex(0xa9b4c2);
const Color kAdmob = Color::Hex(0x2f6fb5);
const Color kIronSource = Color::Hex(0x6b3fa0);
const Color kVendor = Color::Hex(0x2a8a5a);
const Color kGrey = Color::Hex(0x5a6472);

// The operation is a member pointer, so the table can name it without a page; the page is supplied
// when the button is pressed.
struct Entry {
  const char* name;     // the button's object name, as the page names its operation
  const char* caption;  // what the tester reads
  void (AdsCheckSamplePage::*op)();
};
// Rows may differ in length: two of them hold four buttons and the last holds two.
struct Row {
  const char* title;
  Color colour;
  std::vector<Entry> buttons;
};
}  // namespace

void BuildAdsCheckScene(World& world) {
  // A named local, so the scope lasts until the whole scene is built.
  BuildScope scope(world);
  GameObject& cam = world.CreateGameObject("Main Camera");
  cam.AddComponent<Camera>().backgroundColor = kBack;

  // The check has an object of its own and receives its settings before the page is created.
  GameObject& check = world.CreateGameObject("AdsDisplayCheck");
  ServiceSettings::ApplyGame(check.AddComponent<AdsDisplayCheck>());

  GameObject& canvasGo = world.CreateGameObject("Canvas");
  canvasGo.AddComponent<Canvas>();
  canvasGo.AddComponent<RectTransform>();
  auto& page = canvasGo.AddComponent<AdsCheckSamplePage>();
  Ref<AdsCheckSamplePage> ref(&page);
  Transform* root = &canvasGo.transform();

  // The anchor is the middle of the top edge, so a negative y moves the text down from it.
  UiBuild::Label("Title", root, {0.5f, 1}, {0, -50}, {1000, 60}, "AD TEST PAGE", 42, TextAnchor::MiddleCenter, kText, true);
  UiBuild::Label("Hint", root, {0.5f, 1}, {0, -100}, {1100, 40},
                 "Each button asks one network only; a toast says when it has nothing", 22, TextAnchor::MiddleCenter,
                 kDim);

  // The object names repeat the method names letter for letter, odd spellings included. A further
  // button needs only another entry, as the loop below works out its place.
  const Row rows[] = {
      {"AdMob", kAdmob,
       {{"AdmobInterstitalLoad", "Load interstitial", &AdsCheckSamplePage::AdmobInterstitalLoad},
        {"AdmobInterstitialShow", "Show interstitial", &AdsCheckSamplePage::AdmobInterstitialShow},
        {"AdmobRewardedlLoad", "Load video", &AdsCheckSamplePage::AdmobRewardedlLoad},
        {"AdmobRewardedShow", "Show video", &AdsCheckSamplePage::AdmobRewardedShow}}},
      {"ironSource", kIronSource,
       {{"IronSourceInterstitalLoad", "Load interstitial", &AdsCheckSamplePage::IronSourceInterstitalLoad},
        {"IronSourceInterstitialShow", "Show interstitial", &AdsCheckSamplePage::IronSourceInterstitialShow},
        {"IronSourceRewardedShow", "Show video", &AdsCheckSamplePage::IronSourceRewardedShow},
        {"IronSourceValidate", "Validate", &AdsCheckSamplePage::IronSourceValidate}}},
      {"Vendor", kVendor,
       {{"VendorInterstitialShow", "Show interstitial", &AdsCheckSamplePage::VendorInterstitialShow},
        {"VendorRewardedShow", "Show video", &AdsCheckSamplePage::VendorRewardedShow}}},
  };
  // Rows run downwards from here in steps of 130, at y = 150, 20 and -110.
  float y = 150;
  for (const Row& row : rows) {
    UiBuild::Label(std::string(row.title) + "Label", root, {0.5f, 0.5f}, {-520, y}, {200, 70}, row.title, 30,
                   TextAnchor::MiddleLeft, kText, true);
    float x = -300;
    for (const Entry& e : row.buttons) {
      // Copied out of the entry because the table is a local that ends with this function, while
      // the handler runs later. Capturing `e` by reference would leave it dangling.
      auto fn = e.op;
      UiBuild::Button(e.name, root, {0.5f, 0.5f}, {x, y}, {230, 76}, row.colour, e.caption, 24, [ref, fn] {
        if (AdsCheckSamplePage* p = ref.get()) (p->*fn)();
      });
      // The step is the button width of 230 plus a gap of 15, so a row of four stands at x = -300,
      // -55, 190 and 435.
      x += 245;
    }
    y -= 130;
  }
  // Kept out of the table because it belongs to no network and is anchored to the bottom left
  // corner.
  UiBuild::Button("BackClick", root, {0, 0}, {120, 70}, {200, 76}, kGrey, "Back", 28, [ref] {
    if (AdsCheckSamplePage* p = ref.get()) p->BackClick();
  });
}

}  // namespace kestrel
