#include "platform/app/offscreen_context.h"

#include <SDL.h>

#include "platform/app/sdl_gl.h"
#include "platform/core/screen.h"

namespace kestrel {

struct OffscreenContext::Impl {
  detail::SdlGlWindow gl;
};

OffscreenContext::OffscreenContext() : impl_(std::make_unique<Impl>()) {}
OffscreenContext::~OffscreenContext() { Destroy(); }

bool OffscreenContext::Create(int w, int h) {
  Destroy();
  error_.clear();
  // Video stays initialised for the rest of the process: unloading the GL driver and
  // loading it again for every context is slow, and its teardown leaks inside the driver.
  // SDL_VIDEODRIVER picks the driver: "offscreen" needs no display, Xvfb works too.
  GlContext::DriverAllocations driverInit;
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("SDL video init failed: ") + SDL_GetError();
    return false;
  }
  if (!detail::CreateGlWindow("kestrel offscreen", w, h, SDL_WINDOW_HIDDEN, impl_->gl, error_)) {
    error_ = std::string("no GL context (video driver ") +
             (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") + "): " + error_;
    return false;
  }
  Screen::SetSize(w, h);
  return true;
}

void OffscreenContext::Destroy() {
  if (!impl_) return;
  detail::DestroyGlWindow(impl_->gl);
}

bool OffscreenContext::valid() const { return impl_->gl.context != nullptr; }
bool OffscreenContext::gles() const { return impl_->gl.gles; }
void OffscreenContext::Swap() {
  if (impl_->gl.window) SDL_GL_SwapWindow(impl_->gl.window);
}

}  // namespace kestrel
