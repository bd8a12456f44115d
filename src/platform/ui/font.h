#pragma once
// DejaVu Sans (regular and bold) baked once into a glyph atlas with stb_truetype, and the
// text layout of labels. Needs no GL: the atlas is a Texture that uploads on first draw.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_mesh.h"

namespace kestrel {

class Texture;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Font {
 public:
  static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // Glyphs are baked at this pixel height and scaled to the label's size.
  static constexpr float kBakePixels = 64;

  // The shared face; null (logged once) when its file cannot be read or parsed.
  static Font* Get(bool bold);
  // Loads a face from a TrueType file; null with `error` set on failure.
  static std::unique_ptr<Font> Load(const std::string& path, std::string* error);
  ~Font();

  // Lays `utf8` out in `r` at `fontSize` units a line, wrapping at spaces when `wrap` is set
  // and at every '\n'. Glyphs the face lacks draw as '?'.
  void Layout(std::string_view utf8, float fontSize, const Rect& r, TextAnchor align, bool wrap, float lineSpacing,
              Color c, UiMesh& out) const;
  // Width of one line of text at `fontSize`.
  float LineWidth(std::string_view utf8, float fontSize) const;
  float lineHeight(float fontSize) const;
  Texture* atlas() const { return atlas_.get(); }

 private:
  struct Impl;
  Font();
  std::unique_ptr<Impl> impl_;
  std::shared_ptr<Texture> atlas_;
};

}  // namespace kestrel
