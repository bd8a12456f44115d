#include "menu/menu_icons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace kestrel {

namespace {
constexpr int kSize = 64;
constexpr float kPi = 3.14159265f;

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Samples `shade` at each pixel centre (x right, y down, 0..64).
Sprite Paint(const std::function<Rgba(float x, float y)>& shade) {
  std::vector<uint8_t> px(static_cast<size_t>(kSize * kSize * 4), 0);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      Rgba c = shade(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      size_t i = static_cast<size_t>((y * kSize + x) * 4);
      px[i] = c.r;
      px[i + 1] = c.g;
      px[i + 2] = c.b;
      px[i + 3] = c.a;
    }
  return Sprite::Whole(Texture::FromPixels(kSize, kSize, std::move(px)));
}

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kNone{};

float Dist(float x, float y, float cx, float cy) { return std::hypot(x - cx, y - cy); }
}  // namespace

Sprite SpeakerIcon(bool soundOn) {
  return Paint([soundOn](float x, float y) {
    bool box = x >= 10 && x <= 22 && y >= 24 && y <= 40;
    bool cone = x > 22 && x <= 34 && std::fabs(y - 32) <= 8 + (x - 22);
    float dx = x - 30, dy = y - 32, r = std::hypot(dx, dy);
    bool waves = dx > 0 && std::fabs(dy) < dx * 1.1f && ((r > 12 && r < 16) || (r > 21 && r < 25));
    float cx = x - 48, cy = y - 32;
    bool cross = std::fabs(cx) <= 10 && std::fabs(cy) <= 10 && (std::fabs(cx - cy) < 3 || std::fabs(cx + cy) < 3);
    return box || cone || (soundOn ? waves : cross) ? kWhite : kNone;
  });
}

Sprite CoinIcon() {
  return Paint([](float x, float y) {
    float d = Dist(x, y, 32, 32);
    if (d > 30.5f) return kNone;
    // The rim's outer pixel fades so the coin's edge is round, not stepped.
    if (d > 26) return Rgba{196, 132, 20, static_cast<uint8_t>(std::clamp(30.5f - d, 0.0f, 1.0f) * 255)};
    bool mark = std::fabs(x - 32) < 4 && std::fabs(y - 32) < 14;
    return mark ? Rgba{214, 150, 30, 255} : Rgba{255, 204, 51, 255};
  });
}

Sprite LockIcon() {
  return Paint([](float x, float y) {
    bool body = x >= 14 && x <= 50 && y >= 28 && y <= 56;
    float d = Dist(x, y, 32, 28);
    bool shackle = y <= 28 && d >= 10 && d <= 16;
    bool hole = Dist(x, y, 32, 40) < 4 || (std::fabs(x - 32) < 2 && y > 40 && y < 48);
    return (body && !hole) || shackle ? kWhite : kNone;
  });
}

Sprite SpinnerIcon() {
  return Paint([](float x, float y) {
    float d = Dist(x, y, 32, 32);
    // A ring that fades round from full to clear, so the spin shows; its edges a pixel soft.
    const float edge = std::clamp(std::min(d - 19.5f, 29.5f - d), 0.0f, 1.0f);
    if (edge <= 0) return kNone;
    float a = std::atan2(y - 32, x - 32) / (2 * kPi) + 0.5f;
    return Rgba{255, 255, 255, static_cast<uint8_t>((40 + 215 * a) * edge)};
  });
}

Sprite StarIcon() {
  // Inside when the point's radius is under the star's outline at its angle: the outline
  // runs straight between five outer and five inner corners.
  return Paint([](float x, float y) {
    const float dx = x - 32, dy = 33 - y;
    const float r = std::sqrt(dx * dx + dy * dy);
    if (r > 31) return kNone;
    const float seg = kPi / 5;
    float a = std::atan2(dx, dy);
    if (a < 0) a += 2 * kPi;
    const float t = std::fmod(a, 2 * seg) / seg;  // 0 at a point, 1 at an inner corner
    const float u = t <= 1 ? t : 2 - t;
    const float outer = 30, inner = 12;
    // Straight edge between the two corners, by the polar line through them.
    const float ang = u * seg;
    const float x0 = 0, y0 = outer, x1 = inner * std::sin(seg), y1 = inner * std::cos(seg);
    const float px = std::sin(ang), py = std::cos(ang);
    const float ex = x1 - x0, ey = y1 - y0;
    const float den = px * ey - py * ex;
    const float edge = den == 0 ? outer : (x0 * ey - y0 * ex) / den;
    return r <= edge ? kWhite : kNone;
  });
}

namespace {
// Distance from (x, y) to the segment a-b.
float SegmentDist(float x, float y, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return Dist(x, y, ax + dx * t, ay + dy * t);
}

// White, opaque up to `d` = 0 and fading over one pixel: soft edges for shapes by distance.
Rgba Cover(float d) { return Rgba{255, 255, 255, static_cast<uint8_t>(std::clamp(0.5f - d, 0.0f, 1.0f) * 255)}; }
}  // namespace

Sprite ChevronIcon(bool right) {
  // Two strokes meeting at the tip; the distance to them gives round ends and a soft edge.
  return Paint([right](float x, float y) {
    if (!right) x = kSize - x;
    return Cover(std::min(SegmentDist(x, y, 22, 10, 44, 32), SegmentDist(x, y, 44, 32, 22, 54)) - 6);
  });
}

Sprite DragIcon() {
  return Paint([](float x, float y) {
    const float tip = Dist(x, y, 32, 32) - 9;
    const float side = 32 + std::fabs(x - 32);  // the left chevron mirrors the right one
    const float chevron = std::min(SegmentDist(side, y, 50, 22, 58, 32), SegmentDist(side, y, 58, 32, 50, 42)) - 2.5f;
    return Cover(std::min(tip, chevron));
  });
}

}  // namespace kestrel
