#pragma once
// A GL context with no display, for headless screenshots and render tests. Uses SDL's
// offscreen video driver (EGL pbuffers); the frame is read back with Screenshot::Capture.
#include <memory>
#include <string>

namespace kestrel {

class OffscreenContext {
 public:
  OffscreenContext();
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // Makes a w x h context current and sets the screen size; false with error() set when
  // no context can be made here.
  bool Create(int w, int h);
  void Destroy();
  bool valid() const;
  // "GL 3.3 core" or "GLES 3.0"; why Create failed when it did.
  const std::string& error() const { return error_; }
  bool gles() const;
  // Presents the frame (keeps double-buffered drivers happy); read back before calling.
  void Swap();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
};

}  // namespace kestrel
