#include "platform/render/adaptive_resolution.h"

#include <algorithm>

namespace kestrel {

AdaptiveResolution::AdaptiveResolution(float maxScale, float minScale)
    : max_(std::clamp(maxScale, 0.25f, 1.0f)), min_(std::clamp(minScale, 0.25f, max_)), scale_(max_) {}

float AdaptiveResolution::Update(double frameSeconds) {
  // A hitch (a level loading, the window dragged) says nothing about drawing speed.
  if (!(frameSeconds > 0) || frameSeconds > 0.25) return scale_;
  average_ = average_ == 0 ? frameSeconds : 0.9 * average_ + 0.1 * frameSeconds;
  slowFor_ = average_ > kSlowFrame ? slowFor_ + frameSeconds : 0;
  quickFor_ = average_ < kQuickFrame ? quickFor_ + frameSeconds : 0;
  if (sinceGrow_ >= 0) sinceGrow_ += frameSeconds;
  if (slowFor_ >= kShrinkAfter && scale_ > min_) {
    // Slow soon after growing: that size is too big for now, so wait longer before the next
    // try. Slow long after: the load changed, and the usual wait applies.
    if (sinceGrow_ >= 0) growWait_ = sinceGrow_ < growWait_ ? std::min(growWait_ * 2, kLongestGrowWait) : kGrowAfter;
    scale_ = std::max(min_, scale_ - kShrinkStep);
    slowFor_ = 0;
    sinceGrow_ = -1;
  } else if (quickFor_ >= growWait_ && scale_ < max_) {
    scale_ = std::min(max_, scale_ + kGrowStep);
    quickFor_ = 0;
    sinceGrow_ = 0;
  }
  return scale_;
}

}  // namespace kestrel
