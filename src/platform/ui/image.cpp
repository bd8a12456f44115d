/*
 * Builds an image's triangles. BuildMesh first fits the rect to the sprite if asked, then emits a
 * plain or rounded quad for Simple, or hands over to a UiFill function for a partial fill. The
 * UiFill functions append to the mesh they are given and cut the uv by the same fractions as the
 * rect, so a fill uncovers the picture instead of squashing it.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrel {

namespace {
UiVertex Map(Vector2 n, const Rect& r, const Rect& uv, Color c) {
  Vector2 p = r.At(n);
  Vector2 t = uv.At(n);
  return {{p.x, p.y, 0}, t, c};
}

// Where the ray from the centre of the unit square at `deg` (counter-clockwise from +x) leaves it.
Vector2 SquareEdge(float deg) {
  // Scales the direction until its larger component is 0.5. At 45 degrees both are 0.707, so t is
  // 0.707 and the point is the corner (1,1).
  float a = deg * Mathf::Deg2Rad;
  Vector2 d{std::cos(a), std::sin(a)};
  float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
  return {0.5f + d.x * t, 0.5f + d.y * t};
}

// The largest centred rect of that width-to-height ratio inside `r`. For 200x100 and aspect 1 it
// is 100x100, moved 50 to the right. Empty rects and aspects of zero or less return `r`, which
// avoids dividing by zero.
Rect FitAspect(const Rect& r, float aspect) {
  if (aspect <= 0 || r.width <= 0 || r.height <= 0) return r;
  if (r.width / r.height > aspect) {
    float w = r.height * aspect;
    return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
  }
  float h = r.width / aspect;
  return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}
}  // namespace

namespace UiFill {

void Horizontal(const Rect& r, const Rect& uv, float amount, bool fromRight, Color c, UiMesh& out) {
  amount = Mathf::Clamp01(amount);
  if (amount <= 0) return;
  // A quarter filled from the right covers 0.75 to 1, in the rect and the uv alike.
  float x0 = fromRight ? 1 - amount : 0, x1 = fromRight ? 1 : amount;
  out.AddQuad({r.x + r.width * x0, r.y, r.width * (x1 - x0), r.height},
              {uv.x + uv.width * x0, uv.y, uv.width * (x1 - x0), uv.height}, c);
}

void Vertical(const Rect& r, const Rect& uv, float amount, bool fromTop, Color c, UiMesh& out) {
  amount = Mathf::Clamp01(amount);
  if (amount <= 0) return;
  float y0 = fromTop ? 1 - amount : 0, y1 = fromTop ? 1 : amount;
  out.AddQuad({r.x, r.y + r.height * y0, r.width, r.height * (y1 - y0)},
              {uv.x, uv.y + uv.height * y0, uv.width, uv.height * (y1 - y0)}, c);
}

// A fan of triangles from the centre to the outline, sweeping from the middle of the `origin`
// side. Half a turn clockwise from the bottom gives offsets 0, 45, 135 and 180, so three
// triangles.
void Radial360(const Rect& r, const Rect& uv, float amount, int origin, bool clockwise, Color c, UiMesh& out) {
  amount = Mathf::Clamp01(amount);
  if (amount <= 0) return;
  if (amount >= 1) {
    out.AddQuad(r, uv, c);
    return;
  }
  static constexpr float kStartDeg[4] = {270, 0, 90, 180};  // bottom, right, top, left
  // The double modulo also brings negative origins into range: -1 becomes 3.
  float start = kStartDeg[((origin % 4) + 4) % 4];
  float sweep = amount * 360;
  float dir = clockwise ? -1.0f : 1.0f;
  // Boundary points: the start edge, every corner the sweep passes, the end edge.
  std::vector<float> offsets{0};
  // Corners lie at 45 degrees plus multiples of 90, so this is the sweep to the first one. Without
  // points at the corners, a triangle's straight edge would cut them off.
  float firstCorner = Mathf::Repeat(dir * (45 - start), 90);
  for (float s = firstCorner; s < sweep; s += 90)
    if (s > 0) offsets.push_back(s);
  offsets.push_back(sweep);
  UiVertex centre = Map({0.5f, 0.5f}, r, uv, c);
  for (size_t i = 0; i + 1 < offsets.size(); ++i)
    out.AddTriangle(centre, Map(SquareEdge(start + dir * offsets[i]), r, uv, c),
                    Map(SquareEdge(start + dir * offsets[i + 1]), r, uv, c));
}

// A fan covers the solid inside, and a ring around it fades to transparent to smooth the edge. The
// radius is limited to half the shorter side: 30 on a 100x40 rect becomes 20, giving round ends.
// The ring reaches half a unit beyond the rect.
void RoundedRect(const Rect& r, const Rect& uv, float radius, Color c, UiMesh& out) {
  const float rad = std::min(radius, std::min(r.width, r.height) * 0.5f);
  constexpr float kRim = 0.5f;  // half the soft edge: about a pixel across at the reference size
  if (rad <= kRim) {
    out.AddQuad(r, uv, c);
    return;
  }
  constexpr int kSteps = 6;  // per quarter turn
  constexpr int kPoints = 4 * (kSteps + 1);
  // Corner centres counter-clockwise from the bottom right; each arc sweeps a quarter turn.
  const Vector2 centres[4] = {{r.xMax() - rad, r.yMin() + rad}, {r.xMax() - rad, r.yMax() - rad},
                              {r.xMin() + rad, r.yMax() - rad}, {r.xMin() + rad, r.yMin() + rad}};
  // Keeps the colour and drops only the alpha, so the rim fades without darkening.
  Color clear = c;
  clear.a = 0;
  auto vertex = [&](Vector2 p, Color col) {
    // Never divides by zero: getting past the kRim check means both sides are longer than 1.
    const Vector2 n{(p.x - r.x) / r.width, (p.y - r.y) / r.height};
    return UiVertex{{p.x, p.y, 0}, uv.At(n), col};
  };
  UiVertex inner[kPoints], outer[kPoints];
  for (int k = 0; k < 4; ++k)
    for (int s = 0; s <= kSteps; ++s) {
      // Corner 0 runs from -90 to 0 degrees, corner 1 from 0 to 90 and so on, matching the order
      // of `centres`.
      const float a = (-90.0f + 90.0f * (static_cast<float>(k) + static_cast<float>(s) / kSteps)) * Mathf::Deg2Rad;
      const Vector2 d{std::cos(a), std::sin(a)};
      const int i = k * (kSteps + 1) + s;
      inner[i] = vertex(centres[k] + d * (rad - kRim), c);
      outer[i] = vertex(centres[k] + d * (rad + kRim), clear);
    }
  const UiVertex centre = vertex(r.center(), c);
  for (int i = 0; i < kPoints; ++i) {
    // Neighbouring points of two different corners form the straight sides, and the modulo closes
    // the outline.
    const int j = (i + 1) % kPoints;
    out.AddTriangle(centre, inner[i], inner[j]);
    out.AddTriangle(inner[i], outer[i], outer[j]);
    out.AddTriangle(inner[i], outer[j], inner[j]);
  }
}

}  // namespace UiFill

void Image::BuildMesh(UiMesh& out) const {
  Rect r = rect();
  Rect uv = sprite.uv();
  if (preserveAspect && sprite) {
    Rect p = sprite.pixelRect();
    if (p.height > 0) r = FitAspect(r, p.width / p.height);
  }
  if (type == ImageType::Simple) {
    // Only images without a sprite are rounded; filled types ignore cornerRadius.
    if (cornerRadius > 0 && !sprite)
      UiFill::RoundedRect(r, uv, cornerRadius, color, out);
    else
      out.AddQuad(r, uv, color);
    return;
  }
  switch (fillMethod) {
    // Any origin other than OriginRight fills from the left; likewise, Vertical fills from the
    // bottom unless it is OriginTop.
    case FillMethod::Horizontal: UiFill::Horizontal(r, uv, fillAmount, fillOrigin == OriginRight, color, out); break;
    case FillMethod::Vertical: UiFill::Vertical(r, uv, fillAmount, fillOrigin == OriginTop, color, out); break;
    case FillMethod::Radial360: UiFill::Radial360(r, uv, fillAmount, fillOrigin, fillClockwise, color, out); break;
  }
}

void Image::Reflect(Reflector<Image>& r) {
  ReflectGraphic(r);
  r.Field("type", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("fillAmount", &Image::fillAmount)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("cornerRadius", &Image::cornerRadius);
}

KESTREL_REGISTER(Image)

}  // namespace kestrel
