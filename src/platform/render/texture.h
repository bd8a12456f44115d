#pragma once
// An RGBA8 image for materials, from pixels or an image file (PNG, JPEG, ...).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrel {

class Texture {
 public:
  Texture() = default;
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Rows from the top; 4 bytes a pixel. Null when the sizes do not match the data.
  static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);
  // Null with `error` set when the file cannot be read or decoded.
  static std::shared_ptr<Texture> FromFile(const std::string& path, std::string* error = nullptr);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Nearest-neighbour sampling keeps pixel-art looks crisp; linear by default.
  bool filterPoint = false;

  // The GL name, uploaded on first use in the current context.
  uint32_t Bind();

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  uint32_t id_ = 0;
  uint64_t contextGeneration_ = 0;
};

}  // namespace kestrel
