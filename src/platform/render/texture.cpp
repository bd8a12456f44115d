/*
 * Keeps an image's RGBA8 pixels in memory and turns them into a GL texture when Bind first runs
 * with a context. FromFile decodes and hands over to FromPixels, which checks the sizes. The
 * pixels stay after the upload, so Bind can build the texture again once the context generation
 * has changed; the destructor compares the same generation.
 */
#include "platform/render/texture.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>

#include "platform/render/gl_context.h"

namespace kestrel {

Texture::~Texture() {
  // A name from an earlier context is not deleted: in the current one that number could belong to
  // another texture.
  if (id_ && contextGeneration_ == GlContext::generation()) glDeleteTextures(1, &id_);
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
  // Widening first keeps the product out of int arithmetic. A 2 x 3 image needs exactly 24 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return nullptr;
  auto t = std::make_shared<Texture>();
  t->width_ = width;
  t->height_ = height;
  t->pixels_ = std::move(rgba);
  return t;
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& path, std::string* error) {
  int w = 0, h = 0, n = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    if (error) *error = "cannot load image " + path + ": " + stbi_failure_reason();
    return nullptr;
  }
  std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return FromPixels(w, h, std::move(px));
}

uint32_t Texture::Bind() {
  if (!GlContext::available()) return 0;
  if (id_ == 0 || contextGeneration_ != GlContext::generation()) {
    glGenTextures(1, &id_);
    contextGeneration_ = GlContext::generation();
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL's first row is the bottom one; uv (0, 0) is the image's bottom left.
    std::vector<uint8_t> flipped(pixels_.size());
    size_t row = static_cast<size_t>(width_) * 4;
    // With three rows, target row 0 takes source row 2.
    for (int y = 0; y < height_; ++y)
      std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(row * (height_ - 1 - y)), row,
                  flipped.begin() + static_cast<std::ptrdiff_t>(row * y));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Sampling is set only on upload, so a later change of filterPoint does not show at the next
    // plain Bind.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filterPoint ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterPoint ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  } else {
    glBindTexture(GL_TEXTURE_2D, id_);
  }
  return id_;
}

}  // namespace kestrel
