#pragma once
// Keeps a window at 60 frames a second on a slow machine: while frames take too long the 3D
// view is drawn smaller (the UI stays sharp), and once they are quick again it grows back
// towards the full size. Slow frames act within half a second; growing back waits a few quick
// seconds, so the size does not flicker at the edge. A size that has just proved too slow is
// tried again only after twice the wait each time (a vsynced window cannot tell how close to
// the edge it is: every frame that keeps up measures 1/60 s).
namespace kestrel {

class AdaptiveResolution {
 public:
  AdaptiveResolution(float maxScale, float minScale);

  // One frame's length in seconds; returns the scale to draw the next frame at.
  float Update(double frameSeconds);
  float scale() const { return scale_; }

  static constexpr double kSlowFrame = 1.0 / 55;   // slower than this: shrink
  static constexpr double kQuickFrame = 1.0 / 58;  // quicker than this (a vsynced 60): may grow
  static constexpr double kShrinkAfter = 0.5;      // seconds of slow frames
  static constexpr double kGrowAfter = 4;          // seconds of quick frames, at first
  static constexpr double kLongestGrowWait = 64;   // the most the wait doubles to
  static constexpr float kShrinkStep = 0.1f;
  static constexpr float kGrowStep = 0.05f;

 private:
  float max_, min_, scale_;
  double average_ = 0;  // smoothed frame length
  double slowFor_ = 0, quickFor_ = 0;
  double growWait_ = kGrowAfter;
  double sinceGrow_ = -1;  // seconds since the last grow; < 0 when the last change was a shrink
};

}  // namespace kestrel
