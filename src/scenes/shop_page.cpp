/*
 * Builds one shop page top to bottom under the page's transform and hands the shop what it needs
 * to run it. Widgets the shop changes later are stored through the view as they are made, while
 * fixed ones such as the title, back and share buttons are only created. The catalogue's prices,
 * names and stat columns are copied in at the end, so the texts start empty or at "0" until the
 * shop fills them.
 */
#include "scenes/shop_page.h"

#include "menu/page_handler.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"
#include "scenes/menu_widgets.h"
#include "menu/menu_icons.h"

namespace kestrel {

using namespace menu_ui;

void BuildShopPage(GameObject& page, const ShopPageSpec& spec, ShopView shop, const ShopCatalog& items,
                   std::vector<Ref<GameObject>> models, Ref<PageHandler> handler) {
  Transform* t = &page.transform();
  Label("Title", t, {0.5f, 1}, {0, -48}, {600, 60}, spec.title, 40, TextAnchor::MiddleCenter, kText, true);
  MakeButton("BackBtn", t, {0, 1}, {90, -48}, {140, 60}, kGrey, "BACK", 24, Call(handler, &PageHandler::Open_Menu));
  shop.nameText = &Label("ItemName", t, {0.5f, 1}, {0, -104}, {600, 44}, "", 30, TextAnchor::MiddleCenter, kCoin, true);
  shop.totalCoinsText = CoinBar(t);
  Image& stats = Panel("Stats", t, {0, 0.5f}, {180, 10}, {300, 260}, kPanel);
  stats.cornerRadius = UiBuild::kPanelRadius;
  // The order here must match the columns array at the end of the function, because index i ties a
  // caption, its value text and its column together.
  const std::string names[] = {spec.statNames[0], spec.statNames[1], "POWER", "RANGE"};
  for (int i = 0; i < 4; ++i) {
    // Rows sit 60 apart around the panel's centre: 90, 30, -30, -90.
    float row = 90 - static_cast<float>(i) * 60;
    Label(names[i] + "Name", &stats.transform(), {0.5f, 0.5f}, {-60, row}, {150, 40}, names[i], 20,
          TextAnchor::MiddleLeft, kTextDim, true);
    *shop.statTexts[i] = &Label(names[i] + "Value", &stats.transform(), {0.5f, 0.5f}, {40, row}, {190, 40}, "", 20,
                                TextAnchor::MiddleRight, kText, true);
  }
  GameObject& previous = MakeButton("PreviousBtn", t, {0, 0.5f}, {400, 0}, {90, 90}, kPanelLight, "", 44, spec.previous);
  GameObject& next = MakeButton("NextBtn", t, {1, 0.5f}, {-90, 0}, {90, 90}, kPanelLight, "", 44, spec.next);
  ButtonIcon(previous, ChevronIcon(false), 48);
  ButtonIcon(next, ChevronIcon(true), 48);
  shop.previousBtn = &previous;
  shop.nextBtn = &next;
  Image& priceBar = Panel("PriceBar", t, {0.5f, 0}, {0, 160}, {260, 50}, kPanel);
  priceBar.cornerRadius = UiBuild::kPanelRadius;
  AddImage(Node("CoinIcon", &priceBar.transform(), {0, 0.5f}, {30, 0}, {34, 34}), Color::white(), CoinIcon());
  shop.priceText = &Label("Price", &priceBar.transform(), {0.5f, 0.5f}, {20, 0}, {190, 44}, "0", 26,
                          TextAnchor::MiddleCenter, kCoin, true);
  GameObject& note = Node("PriceNote", t, {0.5f, 0}, {0, 212}, {520, 36});
  AddText(note, "", 22, TextAnchor::MiddleCenter, Color::Hex(0xff6b5a), true);
  // The note starts hidden, and the shop gets its Text rather than the object.
  note.SetActive(false);
  shop.noteText = note.GetComponent<Text>();
  shop.buyBtn = &MakeButton("BuyBtn", t, {0.5f, 0}, {0, 80}, {260, 80}, kAccent, "BUY", 32, spec.buy);
  // Select takes exactly the place and size of Buy, so it starts inactive to keep the two from
  // overlapping.
  GameObject& select = MakeButton("SelectBtn", t, {0.5f, 0}, {0, 80}, {260, 80}, kGreen, "SELECT", 32, spec.select);
  select.SetActive(false);
  shop.selectBtn = &select;
  MakeButton("ShareBtn", t, {0, 0}, {110, 60}, {160, 60}, kGrey, "SHARE", 22, spec.share);
  // Made after the other widgets, which leaves it the last child added to the page.
  shop.loading = &AddImage(FullNode("Loading", t), Color::Hex(0x000000, 0.6f)).gameObject();

  shop.models = std::move(models);
  shop.costs = items.Prices();
  shop.names = items.Column(&ShopItem::name);
  // The same four item fields serve both kinds of shop; only the first two captions differ.
  std::string ShopItem::*columns[] = {&ShopItem::bikeSpeed, &ShopItem::bikeGrip, &ShopItem::bikePower,
                                      &ShopItem::gunRange};
  for (int i = 0; i < 4; ++i) *shop.statColumns[i] = items.Column(columns[i]);
}

}  // namespace kestrel
