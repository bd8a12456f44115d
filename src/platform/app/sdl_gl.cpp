/*
 * Opens an SDL window with a GL context by trying one profile after another, and tears the pair
 * down again. CreateGlWindow has TryCreate attempt core, then ES, and the first success fills the
 * SdlGlWindow, which the caller later hands to DestroyGlWindow. A failed attempt appends its
 * reason to the error string and leaves the struct untouched.
 */
#include "platform/app/sdl_gl.h"

#include "platform/core/log.h"
#include "platform/render/gl_context.h"

namespace kestrel::detail {

namespace {
bool TryCreate(const char* title, int w, int h, Uint32 flags, bool gles, SdlGlWindow& out,
               std::string& error) {
  // SDL reads these process-wide attributes when it makes the window and context, so they are set
  // before both.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_Window* win = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     flags | SDL_WINDOW_OPENGL);
  if (!win) {
    error += std::string(gles ? "GLES 3.0" : "GL 3.3 core") + " window: " + SDL_GetError() + "; ";
    return false;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(win);
  if (!ctx) {
    error += std::string(gles ? "GLES 3.0" : "GL 3.3 core") + " context: " + SDL_GetError() + "; ";
    SDL_DestroyWindow(win);
    return false;
  }
  SDL_GL_MakeCurrent(win, ctx);
  out.window = win;
  out.context = ctx;
  out.gles = gles;
  GlContext::OnCreated(gles);
  return true;
}
}  // namespace

// When ES succeeds after core failed, `error` still holds the core reason; go by the return value.
bool CreateGlWindow(const char* title, int w, int h, Uint32 flags, SdlGlWindow& out, std::string& error) {
  GlContext::DriverAllocations driverInit;
  // KESTREL_FORCE_GLES=1 skips desktop GL, to try the phone path on a desktop.
  const char* forceGles = SDL_getenv("KESTREL_FORCE_GLES");
  bool skipCore = forceGles && forceGles[0] == '1';
  if (!skipCore && TryCreate(title, w, h, flags, false, out, error)) return true;
  if (TryCreate(title, w, h, flags, true, out, error)) {
    if (!skipCore) LogWarning("GL 3.3 core unavailable, using an OpenGL ES 3.0 context");
    return true;
  }
  return false;
}

// OnDestroyed runs while the context still exists, and the context goes before its window.
// Clearing the struct makes a second call do nothing.
void DestroyGlWindow(SdlGlWindow& w) {
  if (w.context) {
    GlContext::OnDestroyed();
    SDL_GL_DeleteContext(w.context);
  }
  if (w.window) SDL_DestroyWindow(w.window);
  w = {};
}

}  // namespace kestrel::detail
