/*
 * Tracks whether a GL context exists, whether it is GLES, and a generation number that tells it
 * from earlier ones. OnCreated and OnDestroyed set this state; the queries and Finish read it.
 */
#include "platform/render/gl_context.h"

#include <epoxy/gl.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define KESTREL_LSAN 1
#endif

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

#ifdef KESTREL_LSAN
DriverAllocations::DriverAllocations() { __lsan_disable(); }
DriverAllocations::~DriverAllocations() { __lsan_enable(); }
#else
DriverAllocations::DriverAllocations() = default;
DriverAllocations::~DriverAllocations() = default;
#endif

void Finish() {
  if (g_available) glFinish();
}

void OnCreated(bool gles) {
  g_available = true;
  g_gles = gles;
  // The counter is not reset by OnDestroyed, so a new context gets a number no earlier one had.
  // The first is 1, leaving 0 for none.
  g_generation = ++g_counter;
}

void OnDestroyed() {
  g_available = false;
  g_generation = 0;
}

}  // namespace kestrel::GlContext
