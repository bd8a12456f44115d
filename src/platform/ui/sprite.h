#pragma once
// A picture for an Image: a texture and the part of it to show.
#include <memory>

#include "platform/render/texture.h"
#include "platform/ui/rect.h"

namespace kestrel {

struct Sprite {
  std::shared_ptr<Texture> texture;
  // In texture pixels, origin bottom left; empty means the whole texture.
  Rect rect;

  static Sprite Whole(std::shared_ptr<Texture> t) { return {std::move(t), {}}; }
  explicit operator bool() const { return texture != nullptr; }
  Rect pixelRect() const {
    if (!texture) return {};
    if (rect.width > 0 && rect.height > 0) return rect;
    return {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  }
  // Texture coordinates of the shown part (v up).
  Rect uv() const {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return {0, 0, 1, 1};
    Rect p = pixelRect();
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return {p.x / w, p.y / h, p.width / w, p.height / h};
  }
};

}  // namespace kestrel
