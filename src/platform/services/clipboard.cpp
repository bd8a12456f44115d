/*
 * Keeps the text before handing it to SDL, so LastText() has it even when SetText returns false;
 * an SDL refusal is logged.
 */
#include "platform/services/clipboard.h"

#include <SDL.h>

#include "platform/core/log.h"

namespace kestrel::Clipboard {

namespace {
std::string g_last;
}

bool SetText(const std::string& text) {
  g_last = text;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    LogWarning("clipboard: ", SDL_GetError());
    return false;
  }
  return true;
}

const std::string& LastText() { return g_last; }

}  // namespace kestrel::Clipboard
