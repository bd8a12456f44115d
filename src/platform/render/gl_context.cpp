#include "platform/render/gl_context.h"

#include <epoxy/gl.h>

namespace kestrel::GlContext {

namespace {
bool g_available = false;
bool g_gles = false;
uint64_t g_generation = 0;
uint64_t g_counter = 0;
}  // namespace

bool available() { return g_available; }
bool isGles() { return g_gles; }
uint64_t generation() { return g_available ? g_generation : 0; }

void Finish() {
  if (g_available) glFinish();
}

void OnCreated(bool gles) {
  g_available = true;
  g_gles = gles;
  g_generation = ++g_counter;
}

void OnDestroyed() {
  g_available = false;
  g_generation = 0;
}

}  // namespace kestrel::GlContext
