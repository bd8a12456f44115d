#pragma once
// Which GL context the renderer may use. The window and the offscreen context announce
// theirs; GL objects remember the context generation they were made in, so a mesh that
// outlives its context never calls GL on a dead one.
#include <cstdint>

namespace kestrel::GlContext {

// True while a context is current on this thread.
bool available();
// True when the current context is OpenGL ES (shaders then get the ES header).
bool isGles();
// Generation of the current context; 0 when none.
uint64_t generation();
// Waits until the GPU has finished every command so far (timing loops; swaps of
// offscreen contexts do not wait).
void Finish();
// The GL drivers keep some allocations (start-up, shader compiles at first draw) for the
// life of the process; the sanitizer build would report them as leaks. Allocations made
// on this thread while one of these is alive are left out of the leak check (a no-op in
// other builds).
class DriverAllocations {
 public:
  DriverAllocations();
  ~DriverAllocations();
  DriverAllocations(const DriverAllocations&) = delete;
  DriverAllocations& operator=(const DriverAllocations&) = delete;
};

// Called by the context owners.
void OnCreated(bool gles);
void OnDestroyed();

}  // namespace kestrel::GlContext
