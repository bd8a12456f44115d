/*
 * Credits coins through AddCoins for one exact, case-sensitive name; any other name is ignored.
 */
#include "combat/ui_input_handler.h"

#include "progress/saved_game.h"

namespace kestrel {

void UIInputHandler::StringName(std::string name) {
  if (name == "AddMoney") AddCoins(kAddMoneyCoins);
}

void UIInputHandler::Reflect(Reflector<UIInputHandler>& r) { r.Method("StringName", &UIInputHandler::StringName); }

KESTREL_REGISTER(UIInputHandler)

}  // namespace kestrel
