#pragma once
// Reads back the current frame of the current GL context.
#include <cstdint>
#include <string>
#include <vector>

namespace kestrel::Screenshot {

// RGBA rows from the top; empty when there is no context.
std::vector<uint8_t> ReadPixels(int width, int height);
// Writes the current frame (Screen size) as a PNG; false with `error` set on failure.
bool Capture(const std::string& pngPath, std::string* error = nullptr);

}  // namespace kestrel::Screenshot
