/*
 * Rasterises occluder boxes into a coarse depth grid and tests bounds against it. A view runs
 * Begin, AddBox for its occluders, Seal, then Hidden. AddBox clips the faces turned to the camera
 * and AddPolygon writes depths at pixel corners; Seal folds those corners into pixels, which
 * Hidden compares with a box's nearest depth. Depth here is clip-space w throughout, and any_ lets
 * a view without cover skip the later work.
 */
#include "platform/render/occlusion_buffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrel {

namespace {
constexpr float kNone = std::numeric_limits<float>::infinity();
// The box's faces as corner indices (bit 0: +x, bit 1: +y, bit 2: +z), each in order round it.
constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
}  // namespace

void OcclusionBuffer::Begin(const Matrix4x4& viewProj, Vector3 cameraPos, float nearDistance) {
  vp_ = viewProj;
  cam_ = cameraPos;
  near_ = nearDistance;
  // While any_ is false both grids still hold infinity, so the refill is needed only after a view
  // that wrote a corner.
  if (any_) {
    std::fill(corners_.begin(), corners_.end(), kNone);
    std::fill(depth_.begin(), depth_.end(), kNone);
  }
  any_ = false;
}

// Reads the matrix column by column and leaves out clip z, since w already serves as the depth.
OcclusionBuffer::Clip OcclusionBuffer::Project(Vector3 p) const {
  const float* m = vp_.m;
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]};
}

void OcclusionBuffer::AddBox(const Matrix4x4& model, Vector3 center, Vector3 size) {
  Vector3 world[8];
  Clip clip[8];
  const Vector3 h = size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    const Vector3 local{center.x + (i & 1 ? h.x : -h.x), center.y + (i & 2 ? h.y : -h.y), center.z + (i & 4 ? h.z : -h.z)};
    world[i] = model.MultiplyPoint3x4(local);
    clip[i] = Project(world[i]);
  }
  const Vector3 mid = model.MultiplyPoint3x4(center);
  for (const auto& face : kFaces) {
    Vector3 faceMid{};
    // For a box of size 2 at the origin seen from z = -5, the face at z = -1 gives -1 * 4 = -4 and
    // stays; the one at z = 1 gives 1 * 6 = 6 and is skipped. Using positions makes the corner
    // order in kFaces irrelevant.
    for (int c : face) faceMid += world[c] * 0.25f;
    // Turned away, or seen from inside the box: no cover.
    if (Vector3::Dot(faceMid - mid, faceMid - cam_) >= 0) continue;
    // The part of the face beyond the near plane (a wall beside the camera still hides what
    // is behind its far part).
    Clip poly[8];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
      const Clip& a = clip[face[i]];
      const Clip& b = clip[face[(i + 1) % 4]];
      const bool aIn = a.w > near_, bIn = b.w > near_;
      if (aIn) poly[n++] = a;
      if (aIn != bIn) {
        // Where an edge crosses the plane: w from 0.1 to 0.5 with near 0.3 gives t = 0.5. Clipping
        // a quad by one plane leaves at most five points, so poly has room.
        const float t = (near_ - a.w) / (b.w - a.w);
        poly[n++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, near_};
      }
    }
    if (n >= 3) AddPolygon(poly, n);
  }
}

void OcclusionBuffer::AddPolygon(const Clip* poly, int n) {
  float x[8], y[8], farthest = 0;
  for (int i = 0; i < n; ++i) {
    x[i] = (poly[i].x / poly[i].w * 0.5f + 0.5f) * kWidth;
    y[i] = (poly[i].y / poly[i].w * 0.5f + 0.5f) * kHeight;
    // The whole polygon takes its largest w: a wall slanting from 10 to 30 metres away hides only
    // what is beyond 30.
    farthest = std::max(farthest, poly[i].w);
  }
  float area = 0;
  for (int i = 0; i < n; ++i) area += x[i] * y[(i + 1) % n] - x[(i + 1) % n] * y[i];
  if (std::fabs(area) < 1e-3f) return;  // edge-on
  // Faces arrive in either winding; the sign of the area makes the inside test below work for
  // both.
  const float sign = area > 0 ? 1.0f : -1.0f;
  // Corners sit at whole coordinates, so a polygon from x = 3.2 to 7.9 tests corners 4 to 7. The
  // upper limit is kWidth itself because the grid has one more corner than pixels.
  const int x0 = std::max(0, static_cast<int>(std::ceil(*std::min_element(x, x + n))));
  const int x1 = std::min(kWidth, static_cast<int>(std::floor(*std::max_element(x, x + n))));
  const int y0 = std::max(0, static_cast<int>(std::ceil(*std::min_element(y, y + n))));
  const int y1 = std::min(kHeight, static_cast<int>(std::floor(*std::max_element(y, y + n))));
  for (int gy = y0; gy <= y1; ++gy)
    for (int gx = x0; gx <= x1; ++gx) {
      bool in = true;
      for (int i = 0; i < n && in; ++i) {
        const int j = (i + 1) % n;
        in = sign * ((x[j] - x[i]) * (static_cast<float>(gy) - y[i]) - (y[j] - y[i]) * (static_cast<float>(gx) - x[i])) >= 0;
      }
      // With several faces over a corner the smallest depth wins: 20 and then 12 leaves 12.
      float& d = corners_[static_cast<size_t>(gy * (kWidth + 1) + gx)];
      if (in && farthest < d) d = farthest, any_ = true;
    }
}

void OcclusionBuffer::Seal() {
  if (!any_) return;
  const size_t row = kWidth + 1;
  for (int py = 0; py < kHeight; ++py)
    for (int px = 0; px < kWidth; ++px) {
      const size_t c = static_cast<size_t>(py) * row + static_cast<size_t>(px);
      // The maximum keeps a pixel open if even one corner is uncovered: 10, 10, 14 and infinity
      // give infinity.
      depth_[static_cast<size_t>(py * kWidth + px)] =
          std::max(std::max(corners_[c], corners_[c + 1]), std::max(corners_[c + row], corners_[c + row + 1]));
    }
}

bool OcclusionBuffer::Hidden(const Bounds& b) const {
  if (!any_) return false;
  float nearest = kNone, x0 = kNone, y0 = kNone, x1 = -kNone, y1 = -kNone;
  for (int i = 0; i < 8; ++i) {
    const Clip c = Project({i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z});
    // A corner at or before the near plane has no usable screen position, so the box counts as
    // visible.
    if (c.w <= near_) return false;  // reaches the camera
    nearest = std::min(nearest, c.w);
    const float sx = (c.x / c.w * 0.5f + 0.5f) * kWidth, sy = (c.y / c.w * 0.5f + 0.5f) * kHeight;
    x0 = std::min(x0, sx), x1 = std::max(x1, sx), y0 = std::min(y0, sy), y1 = std::max(y1, sy);
  }
  // Rounds outwards so that partly touched pixels are tested too: 3.2 to 5.1 covers pixels 3, 4
  // and 5.
  const int px0 = std::max(0, static_cast<int>(std::floor(x0))), px1 = std::min(kWidth, static_cast<int>(std::ceil(x1)));
  const int py0 = std::max(0, static_cast<int>(std::floor(y0))), py1 = std::min(kHeight, static_cast<int>(std::ceil(y1)));
  if (px1 <= px0 || py1 <= py0) return false;  // off screen: the frustum's business
  // One pixel whose cover is not strictly nearer than the box's nearest corner is enough to make
  // it visible.
  for (int py = py0; py < py1; ++py)
    for (int px = px0; px < px1; ++px)
      if (depth_[static_cast<size_t>(py * kWidth + px)] >= nearest) return false;
  return true;
}

}  // namespace kestrel
