/*
 * Keeps the window size and full-screen flag in process-wide variables behind plain getters and
 * setters.
 */
#include "platform/core/screen.h"

namespace kestrel::Screen {

namespace {
int g_width = kReferenceWidth;
int g_height = kReferenceHeight;
bool g_fullScreen = false;
}  // namespace

int width() { return g_width; }
int height() { return g_height; }
void SetSize(int w, int h) {
  // Clamped to at least 1, so neither side is ever 0.
  g_width = w > 0 ? w : 1;
  g_height = h > 0 ? h : 1;
}
bool fullScreen() { return g_fullScreen; }
void SetFullScreen(bool on) { g_fullScreen = on; }

}  // namespace kestrel::Screen
