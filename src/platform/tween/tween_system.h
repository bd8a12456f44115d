#pragma once
// Runs the tweens of the current world once per frame, after Update. A tween starts moving
// in the frame after it was created; one whose object was destroyed ends silently, without
// its completion callback. Use through tween.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/tween/ease.h"

namespace kestrel {

enum class TweenLoop { None, Clamp, PingPong };

struct TweenState {
  uint64_t id = 0;
  Ref<GameObject> target;
  float duration = 0;
  float delay = 0;
  float elapsed = 0;  // into the current pass
  Ease ease = Ease::linear;
  TweenLoop loop = TweenLoop::None;
  // Passes (clamp) or there-and-back cycles (ping-pong) still to run; -1 runs for ever.
  int loopsLeft = 1;
  bool backwards = false;  // on the way back of a ping-pong cycle
  bool ignoreTimeScale = false;
  bool started = false;
  bool dead = false;
  int64_t createdFrame = 0;
  std::function<void()> begin;             // takes the start value, after the delay
  std::function<void(float)> apply;        // sets the value for an eased progress
  std::function<void(Vector3)> overrideFrom;  // for setFrom; empty where it does not apply
  std::function<void()> onComplete;
};

class TweenSystem : public EngineSystem {
 public:
  // The current world's tween system, added on first use; null without a world.
  static TweenSystem* Get();

  TweenState& Add(GameObject& target, float seconds);
  TweenState* Find(uint64_t id);
  // Stops every tween of `go` (no completion callbacks).
  void Cancel(const GameObject& go);
  void Cancel(uint64_t id);
  bool IsTweening(const GameObject& go) const;
  size_t count() const;

  void AfterUpdate() override;

 private:
  // Advances one tween; false once it has finished.
  bool Advance(TweenState& t, float dt);

  std::vector<std::unique_ptr<TweenState>> active_;
  std::vector<std::unique_ptr<TweenState>> added_;  // created during a pass; join after it
  uint64_t nextId_ = 1;
  bool running_ = false;
};

}  // namespace kestrel
