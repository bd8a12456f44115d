#pragma once
// A small depth picture of the occluders in a camera's view, drawn on the CPU before anything
// goes to GL, that says whether a box lies wholly behind them: software GL transforms every
// vertex it is given, hidden or not, so a city block behind a wall is better never sent.
// A pixel counts as covered when occluder faces cover its four corners (two faces meeting at
// an edge leave no crack; a gap between occluders narrower than a pixel is taken as shut), and
// then hides only what lies beyond the farthest point of the faces covering it.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace kestrel {

class OcclusionBuffer {
 public:
  static constexpr int kWidth = 160, kHeight = 90;

  // Starts a view: nothing hides anything. `viewProj` maps world to clip space (w is the
  // distance ahead of the camera); parts nearer than `nearDistance` are never occluders.
  void Begin(const Matrix4x4& viewProj, Vector3 cameraPos, float nearDistance);
  // A solid box, `center` and `size` in the space `model` maps to the world. Only the faces
  // turned towards the camera count: from inside a box, it hides nothing.
  void AddBox(const Matrix4x4& model, Vector3 center, Vector3 size);
  // Call once every occluder is in, before Hidden.
  void Seal();
  // True when the world-space box lies wholly behind what was added.
  bool Hidden(const Bounds& box) const;
  bool empty() const { return !any_; }

 private:
  struct Clip {
    float x, y, w;
  };
  Clip Project(Vector3 p) const;
  // A convex polygon, all of it beyond the near plane, hiding what lies past its farthest point.
  void AddPolygon(const Clip* poly, int n);

  Matrix4x4 vp_;
  Vector3 cam_;
  float near_ = 0.3f;
  bool any_ = false;
  // Per pixel, the depth beyond which everything is hidden; infinity where nothing covers it.
  std::vector<float> depth_ = std::vector<float>(kWidth * kHeight, std::numeric_limits<float>::infinity());
  // Per pixel corner, the same for the faces covering that corner.
  std::vector<float> corners_ = std::vector<float>((kWidth + 1) * (kHeight + 1), std::numeric_limits<float>::infinity());
};

}  // namespace kestrel
