/*
 * Reads the frame back from GL as top-down, opaque RGBA and writes it as a PNG; Capture sizes the
 * read from Screen and takes an empty buffer as failure.
 */
#include "platform/render/screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>

#include "platform/core/screen.h"
#include "platform/render/gl_context.h"

namespace kestrel::Screenshot {

std::vector<uint8_t> ReadPixels(int width, int height) {
  if (!GlContext::available() || width <= 0 || height <= 0) return {};
  std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
  glFinish();
  // Rows must be tightly packed: under an alignment of 8, an odd width would pad each row and
  // overrun raw.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // GL's rows start at the bottom; images start at the top.
  std::vector<uint8_t> out(raw.size());
  size_t row = static_cast<size_t>(width) * 4;
  // With height 3, output row 0 comes from raw row 2 and row 2 from raw row 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y)), row,
                out.begin() + static_cast<std::ptrdiff_t>(row * y));
  for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;  // the window is opaque
  return out;
}

bool Capture(const std::string& pngPath, std::string* error) {
  int w = Screen::width(), h = Screen::height();
  std::vector<uint8_t> px = ReadPixels(w, h);
  if (px.empty()) {
    if (error) *error = "no GL context to read a screenshot from";
    return false;
  }
  if (!stbi_write_png(pngPath.c_str(), w, h, 4, px.data(), w * 4)) {
    if (error) *error = "cannot write " + pngPath;
    return false;
  }
  return true;
}

}  // namespace kestrel::Screenshot
