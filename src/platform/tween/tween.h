#pragma once
// Value tweening: move, scale, rotate, fade and plain values over time with an easing,
// a delay and loops, on game time unless told to ignore the time scale.
//
//   Tween::MoveLocalY(panel, 0, 0.4f).setEase(Ease::spring);
//   Tween::Scale(button, {1.1f, 1.1f, 1}, 0.35f).setEase(Ease::easeOutSine).setLoopPingPong();
//
// Handles are for chaining options right after creation; keep id() to cancel one tween later.
#include <cstdint>
#include <functional>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/tween/ease.h"

namespace kestrel {

class TweenSystem;
struct TweenState;

class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(TweenSystem* sys, uint64_t id) : sys_(sys), id_(id) {}

  TweenHandle& setDelay(float seconds);
  TweenHandle& setEase(Ease e);
  // `cycles` there-and-back cycles ending at the start value; -1 (or 0) for ever.
  TweenHandle& setLoopPingPong(int cycles = -1);
  // `passes` runs from start to end, jumping back between them; -1 (or 0) for ever.
  TweenHandle& setLoopClamp(int passes = -1);
  TweenHandle& setLoopOnce();
  TweenHandle& setIgnoreTimeScale(bool on = true);
  TweenHandle& setOnComplete(std::function<void()> fn);
  // Start value of a vector tween (move, scale, rotate, vector value) instead of the current one.
  TweenHandle& setFrom(Vector3 from);

  uint64_t id() const { return id_; }
  explicit operator bool() const;

 private:
  TweenState* state() const;
  TweenSystem* sys_ = nullptr;
  uint64_t id_ = 0;
};

namespace Tween {
// Position in world space, local space, or one local axis.
TweenHandle Move(GameObject& go, Vector3 to, float seconds);
TweenHandle MoveLocal(GameObject& go, Vector3 to, float seconds);
TweenHandle MoveLocalX(GameObject& go, float to, float seconds);
TweenHandle MoveLocalY(GameObject& go, float to, float seconds);
TweenHandle MoveLocalZ(GameObject& go, float to, float seconds);
// Local scale.
TweenHandle Scale(GameObject& go, Vector3 to, float seconds);
// Euler angles in degrees, world or local; each angle takes the shorter way round.
TweenHandle Rotate(GameObject& go, Vector3 toEuler, float seconds);
TweenHandle RotateLocal(GameObject& go, Vector3 toEuler, float seconds);
// Fades an alpha read and written through callbacks (the UI image or text colour); the
// start value is read when the tween starts.
TweenHandle Alpha(GameObject& go, float to, float seconds, std::function<float()> get,
                  std::function<void(float)> set);
TweenHandle Color(GameObject& go, kestrel::Color to, float seconds, std::function<kestrel::Color()> get,
                  std::function<void(kestrel::Color)> set);
// Plain values handed to a setter; the tween belongs to `go` (cancel, lifetime).
TweenHandle Value(GameObject& go, float from, float to, float seconds, std::function<void(float)> set);
TweenHandle Value(GameObject& go, Vector3 from, Vector3 to, float seconds, std::function<void(Vector3)> set);

// Stops every tween of the object; completion callbacks do not run.
void Cancel(GameObject& go);
void Cancel(uint64_t tweenId);
bool IsTweening(GameObject& go);
}  // namespace Tween

}  // namespace kestrel
