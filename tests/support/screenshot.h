#pragma once
// What the screenshot tests share: a headless GL context (the test is skipped where none can
// be made), a frame drawn with its HUD, pixels read back by position, and the picture kept in
// $KESTREL_SCREENSHOT_DIR or the temp folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/offscreen_context.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/ui/ui_renderer.h"

namespace kestrel::testing {

// Where a screenshot named `file` is kept.
inline std::filesystem::path ScreenshotPath(const std::string& file) {
  const char* dir = std::getenv("KESTREL_SCREENSHOT_DIR");
  return (dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path()) / file;
}

// Writes the frame on screen to ScreenshotPath(file); a failure fails the test.
inline void KeepScreenshot(const std::string& file) {
  std::string err;
  EXPECT_TRUE(Screenshot::Capture(ScreenshotPath(file).string(), &err)) << err;
}

// The frame's pixels, RGBA rows from the top; at(x, y) is the pixel y rows down.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  static Pixels Read(int w, int h) { return {w, h, Screenshot::ReadPixels(w, h)}; }
  const uint8_t* at(int x, int yFromTop) const {
    return &rgba[static_cast<size_t>(yFromTop * width + x) * 4];
  }
};

// A headless GL context of the given size; the screen size is put back when it goes.
class OffscreenShot {
 public:
  OffscreenShot(int w, int h) : width_(w), height_(h) { ok_ = ctx_.Create(w, h); }
  ~OffscreenShot() { Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight); }
  OffscreenShot(const OffscreenShot&) = delete;
  OffscreenShot& operator=(const OffscreenShot&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return ctx_.error(); }
  // Draws the world's cameras and then its HUD.
  void Draw(World& w, RenderSystem& rs) const {
    rs.DrawFrame(w, width_, height_);
    UiRenderer::Draw(w, width_, height_);
  }
  Pixels Read() const { return Pixels::Read(width_, height_); }

 private:
  OffscreenContext ctx_;
  int width_, height_;
  bool ok_ = false;
};

}  // namespace kestrel::testing
