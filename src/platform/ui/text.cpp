#include "platform/ui/text.h"

namespace kestrel {

void Text::BuildMesh(UiMesh& out) const {
  if (const Font* f = Font::Get(bold))
    f->Layout(text, static_cast<float>(fontSize), rect(), alignment, wrap, lineSpacing, color, out);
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
      .Field("lineSpacing", &Text::lineSpacing);
}

KESTREL_REGISTER(Text)

}  // namespace kestrel
