/*
 * Hands the label's string and style to the font for layout, and draws from the atlas of that same
 * font; without a font there is no mesh and no texture.
 */
#include "platform/ui/text.h"

namespace kestrel {

void Text::BuildMesh(UiMesh& out) const {
  const Font* f = Font::Get(bold);
  if (!f) return;
  std::string_view shown = text;
  if (trimSpaces) {
    const size_t first = shown.find_first_not_of(' ');
    // "  42 " has its first non-space at 2 and its last at 3, so two characters stay. A text of
    // spaces only becomes empty; tabs and line breaks are kept.
    shown = first == std::string_view::npos ? std::string_view() : shown.substr(first, shown.find_last_not_of(' ') - first + 1);
  }
  f->Layout(std::string(shown), static_cast<float>(fontSize), rect(), alignment, wrap, lineSpacing, color, out);
}

Texture* Text::mainTexture() const {
  const Font* f = Font::Get(bold);
  return f ? f->atlas() : nullptr;
}

void Text::Reflect(Reflector<Text>& r) {
  ReflectGraphic(r);
  r.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("bold", &Text::bold)
      .Field("wrap", &Text::wrap)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("trimSpaces", &Text::trimSpaces);
}

KESTREL_REGISTER(Text)

}  // namespace kestrel
