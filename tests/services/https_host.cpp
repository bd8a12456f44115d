/*
 * Encodes a one-colour PNG in memory: the stb writer hands its output to a callback that appends
 * it to a string, so no file is needed.
 */
#include "https_host.h"

#include <stb_image_write.h>

#include <vector>

namespace kestrel::testing {

std::string TestPng(int w, int h) {
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 200);
  std::string out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), static_cast<size_t>(size)); },
      &out, w, h, 3, rgb.data(), w * 3);
  return out;
}

}  // namespace kestrel::testing
