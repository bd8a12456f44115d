#pragma once
// Shared by the window and the offscreen context: a window with a GL context, trying
// OpenGL 3.3 core first and OpenGL ES 3.0 when core is refused.
#include <SDL.h>

#include <string>

#include "platform/render/gl_context.h"

namespace kestrel::detail {

struct SdlGlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool gles = false;
};

// Creates the window and its context and makes it current; on failure returns false and
// puts SDL's reasons into `error`. `flags` are extra SDL window flags.
bool CreateGlWindow(const char* title, int w, int h, Uint32 flags, SdlGlWindow& out, std::string& error);
void DestroyGlWindow(SdlGlWindow& w);

}  // namespace kestrel::detail
