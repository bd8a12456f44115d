/*
 * Loads a TrueType face, bakes its glyphs into one texture and turns strings into textured quads.
 * Load fills Impl with metrics and packed glyph boxes at kBakePixels and builds the atlas; Get
 * keeps one shared face per weight. LineWidth and Layout decode UTF-8 and scale the baked advances
 * by fontSize / kBakePixels, with no kerning, so measured and drawn widths agree. Glyph boxes
 * count y downwards while the UI counts it upwards, which is why Layout flips signs.
 */
#include "platform/ui/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <map>

#include "platform/core/log.h"
#include "platform/render/texture.h"

namespace kestrel {

namespace {
constexpr int kAtlasSize = 1024;
// Printable ASCII and Latin-1.
struct Range {
  int first, count;
};
constexpr Range kRanges[] = {{32, 95}, {160, 96}};

// The lead byte gives the length and its low bits, and each further byte adds six. C3 A9 has
// length 2: C3 & 1F is 3, and 3 << 6 | 29 is E9, é. A bad lead byte or a sequence cut off by the
// end gives '?' and skips one byte, so decoding always advances.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
      out.push_back('?');
      ++i;
      continue;
    }
    uint32_t cp = len == 1 ? b : b & (0x7f >> len);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3f);
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}
}  // namespace

struct Font::Impl {
  // `info` points into these bytes, so they must live, unchanged, as long as it does.
  std::vector<unsigned char> ttf;
  stbtt_fontinfo info{};
  std::map<uint32_t, stbtt_packedchar> glyphs;
  float ascent = 0, descent = 0, lineGap = 0;  // at kBakePixels

  const stbtt_packedchar* Glyph(uint32_t cp) const {
    auto it = glyphs.find(cp);
    if (it == glyphs.end()) it = glyphs.find('?');
    return it == glyphs.end() ? nullptr : &it->second;
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
// Defined here because Impl is incomplete in the header, where unique_ptr could not delete it.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<Font> {
    if (error) *error = "font " + path + ": " + why;
    return nullptr;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open the file");
  std::unique_ptr<Font> f(new Font());
  Impl& m = *f->impl_;
  m.ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (m.ttf.empty() || !stbtt_InitFont(&m.info, m.ttf.data(), stbtt_GetFontOffsetForIndex(m.ttf.data(), 0)))
    return fail("not a TrueType font");
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&m.info, &asc, &desc, &gap);
  // This scale makes ascent - descent exactly kBakePixels; descent is negative, below the
  // baseline.
  float s = stbtt_ScaleForPixelHeight(&m.info, kBakePixels);
  m.ascent = asc * s;
  m.descent = desc * s;
  m.lineGap = gap * s;

  std::vector<unsigned char> alpha(kAtlasSize * kAtlasSize);
  stbtt_pack_context pc;
  // Two pixels of padding keep neighbouring glyphs from bleeding into each other when the atlas is
  // filtered.
  if (!stbtt_PackBegin(&pc, alpha.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) return fail("cannot pack glyphs");
  bool packed = true;
  for (const Range& range : kRanges) {
    std::vector<stbtt_packedchar> chars(static_cast<size_t>(range.count));
    packed &= stbtt_PackFontRange(&pc, m.ttf.data(), 0, kBakePixels, range.first, range.count, chars.data()) != 0;
    for (int i = 0; i < range.count; ++i) m.glyphs[static_cast<uint32_t>(range.first + i)] = chars[static_cast<size_t>(i)];
  }
  stbtt_PackEnd(&pc);
  if (!packed) return fail("glyph atlas too small");

  // White glyphs whose coverage is the alpha, so the label's colour tints them.
  std::vector<uint8_t> rgba(alpha.size() * 4, 255);
  for (size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = alpha[i];
  f->atlas_ = Texture::FromPixels(kAtlasSize, kAtlasSize, std::move(rgba));
  return f;
}

Font* Font::Get(bool bold) {
  struct Slot {
    std::unique_ptr<Font> font;
    bool tried = false;
  };
  static Slot slots[2];
  Slot& s = slots[bold ? 1 : 0];
  // Set before loading, so a missing file is tried and logged once rather than on every label.
  if (!s.tried) {
    s.tried = true;
    std::string error;
    s.font = Load(bold ? kBoldPath : kRegularPath, &error);
    if (!s.font) LogError("Text cannot be drawn: " + error);
  }
  return s.font.get();
}

float Font::lineHeight(float fontSize) const {
  // Without a line gap this equals fontSize, as ascent - descent is kBakePixels.
  return (impl_->ascent - impl_->descent + impl_->lineGap) * fontSize / kBakePixels;
}

// Meant for a single line: a '\n' has no glyph and would be measured as '?'.
float Font::LineWidth(std::string_view utf8, float fontSize) const {
  float w = 0;
  for (uint32_t cp : DecodeUtf8(utf8))
    if (const stbtt_packedchar* g = impl_->Glyph(cp)) w += g->xadvance;
  return w * fontSize / kBakePixels;
}

void Font::Layout(std::string_view utf8, float fontSize, const Rect& r, TextAnchor align, bool wrap,
                  float lineSpacing, Color c, UiMesh& out) const {
  if (fontSize <= 0 || utf8.empty()) return;
  const float scale = fontSize / kBakePixels;
  auto advance = [&](uint32_t cp) {
    const stbtt_packedchar* g = impl_->Glyph(cp);
    return g ? g->xadvance * scale : 0.0f;
  };

  // Break into lines: at '\n', and before a word that would cross the right edge.
  std::vector<std::vector<uint32_t>> lines(1);
  std::vector<float> widths(1, 0.0f);
  std::vector<uint32_t> cps = DecodeUtf8(utf8);
  for (size_t i = 0; i < cps.size();) {
    if (cps[i] == '\n') {
      lines.emplace_back();
      widths.push_back(0);
      ++i;
      continue;
    }
    size_t end = i;
    float wordWidth = 0;
    // Each space is a token of its own and never starts a new line, so it may hang over the right
    // edge.
    if (cps[i] == ' ') {
      wordWidth = advance(' ');
      end = i + 1;
    } else {
      while (end < cps.size() && cps[end] != ' ' && cps[end] != '\n') wordWidth += advance(cps[end++]);
    }
    // In a width of 100, a word of 60, a space of 10 and a word of 50 make 120, so the second word
    // wraps and the first line shrinks to 60. The check for a non-empty line lets a word wider
    // than the rect stay whole and overflow instead of wrapping forever.
    if (wrap && cps[i] != ' ' && widths.back() > 0 && widths.back() + wordWidth > r.width) {
      // Trailing spaces do not count towards alignment.
      while (!lines.back().empty() && lines.back().back() == ' ') {
        lines.back().pop_back();
        widths.back() -= advance(' ');
      }
      lines.emplace_back();
      widths.push_back(0);
    }
    lines.back().insert(lines.back().end(), cps.begin() + static_cast<std::ptrdiff_t>(i),
                        cps.begin() + static_cast<std::ptrdiff_t>(end));
    widths.back() += wordWidth;
    i = end;
  }

  // Relies on TextAnchor's order, three columns per row: MiddleRight is 5, giving column 2, row 1.
  const int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
  const float lh = lineHeight(fontSize) * lineSpacing;
  const float total = lh * static_cast<float>(lines.size());
  // The top edge of the whole block. Text taller than the rect overflows downwards, both ways or
  // upwards, depending on the row.
  float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + total * 0.5f : r.yMin() + total;
  const float inv = 1.0f / kAtlasSize;
  for (size_t li = 0; li < lines.size(); ++li) {
    float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - widths[li] * 0.5f : r.xMax() - widths[li];
    float baseline = top - impl_->ascent * scale - lh * static_cast<float>(li);
    for (uint32_t cp : lines[li]) {
      const stbtt_packedchar* g = impl_->Glyph(cp);
      if (!g) continue;
      // Glyphs without ink, such as the space, add no quad but still advance x.
      if (g->x1 > g->x0) {
        // yoff2 is the glyph's bottom measured down from the baseline, so it is negated to give
        // the quad's lower edge.
        Rect quad{x + g->xoff * scale, baseline - g->yoff2 * scale, (g->xoff2 - g->xoff) * scale,
                  (g->yoff2 - g->yoff) * scale};
        // Atlas rows run from the top; the texture's v runs up.
        Rect uv{g->x0 * inv, 1 - g->y1 * inv, (g->x1 - g->x0) * inv, (g->y1 - g->y0) * inv};
        out.AddQuad(quad, uv, c);
      }
      x += g->xadvance * scale;
    }
  }
}

}  // namespace kestrel
