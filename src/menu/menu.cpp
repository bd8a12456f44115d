/*
 * Keeps the menu page's coin label in line with the saved total and records the page as the
 * current one when it is enabled.
 */
#include "menu/menu.h"

#include "progress/game_enum.h"
#include "menu/page_handler.h"
#include "progress/saved_game.h"
#include "platform/store/saved_state.h"
#include "platform/ui/text.h"

namespace kestrel {

void Menu::Awake() {
  instance = this;
  CoinLabels::Add(*this);
}

// Reads the total again on each enabling, so coins spent on another page show on return.
void Menu::OnEnable() {
  PageHandler::RecordPage(PageHandler::pageTypeEnum::menu);
  UpdateCoinText();
}

void Menu::UpdateCoinText() {
  if (Text* t = totalCoinsText.get()) t->text = std::to_string(SavedState::GetInt(GameEnum::totalCoins));
}

void Menu::Reflect(Reflector<Menu>& r) {
  r.StaticField("instance", &Menu::instance).Field("totalCoinsText", &Menu::totalCoinsText).Method("UpdateCoinText", &Menu::UpdateCoinText);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::Menu)
