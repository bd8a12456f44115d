#pragma once
// Keeps a window's frame rate up on a slow machine: while frames take too long the 3D view is
// drawn smaller (the UI stays sharp), and once they are quick again it grows back towards the
// full size. Slow frames act within half a second; growing back waits a few quick seconds, so
// the size does not flicker at the edge.
namespace kestrel {

class AdaptiveResolution {
 public:
  AdaptiveResolution(float maxScale, float minScale);

  // One frame's length in seconds; returns the scale to draw the next frame at.
  float Update(double frameSeconds);
  float scale() const { return scale_; }

  static constexpr double kSlowFrame = 1.0 / 45;  // slower than this: shrink
  static constexpr double kQuickFrame = 1.0 / 57;  // quicker than this: may grow
  static constexpr double kShrinkAfter = 0.5;      // seconds of slow frames
  static constexpr double kGrowAfter = 4;          // seconds of quick frames
  static constexpr float kShrinkStep = 0.1f;
  static constexpr float kGrowStep = 0.05f;

 private:
  float max_, min_, scale_;
  double average_ = 0;  // smoothed frame length
  double slowFor_ = 0, quickFor_ = 0;
};

}  // namespace kestrel
