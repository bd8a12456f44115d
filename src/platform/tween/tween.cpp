/*
 * Builds tweens out of a getter, a setter and an end value, and hands back handles for setting
 * their options. The TweenSystem owns the state; a handle holds just the system pointer and an id
 * and looks the tween up on each call. A builder fills in the state's closures: begin reads the
 * start value once the delay is over, and apply then writes a blended value each frame. The
 * closures of one tween share their start value through a shared_ptr.
 */
#include "platform/tween/tween.h"

#include <memory>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/tween/tween_system.h"

namespace kestrel {

// ---------------------------------------------------------------- handle

TweenState* TweenHandle::state() const { return sys_ ? sys_->Find(id_) : nullptr; }
// False for an empty handle and once the tween has finished or been cancelled; the setters then do
// nothing. The system pointer is raw, so a handle must not be used after its world's system is
// destroyed.
TweenHandle::operator bool() const { return state() != nullptr; }

// The delay is counted down before anything else, so setting one on a tween that already moves
// pauses it; the start value is not read again.
TweenHandle& TweenHandle::setDelay(float seconds) {
  if (auto* s = state()) s->delay = std::max(0.0f, seconds);
  return *this;
}
TweenHandle& TweenHandle::setEase(Ease e) {
  if (auto* s = state()) s->ease = e;
  return *this;
}
// A cycle is two passes, so a duration of 0.35 takes 0.7 seconds per cycle. The count of -1 is
// never decremented, which makes the loop endless.
TweenHandle& TweenHandle::setLoopPingPong(int cycles) {
  if (auto* s = state()) {
    s->loop = TweenLoop::PingPong;
    s->loopsLeft = cycles > 0 ? cycles : -1;
  }
  return *this;
}
TweenHandle& TweenHandle::setLoopClamp(int passes) {
  if (auto* s = state()) {
    s->loop = TweenLoop::Clamp;
    s->loopsLeft = passes > 0 ? passes : -1;
  }
  return *this;
}
TweenHandle& TweenHandle::setLoopOnce() {
  if (auto* s = state()) {
    s->loop = TweenLoop::None;
    s->loopsLeft = 1;
  }
  return *this;
}
TweenHandle& TweenHandle::setIgnoreTimeScale(bool on) {
  if (auto* s = state()) s->ignoreTimeScale = on;
  return *this;
}
// Replaces an earlier callback. It runs when the tween finishes by itself, so not after Cancel,
// nor when the object is gone, nor for an endless loop with a duration above 0.
TweenHandle& TweenHandle::setOnComplete(std::function<void()> fn) {
  if (auto* s = state()) s->onComplete = std::move(fn);
  return *this;
}
// Float and colour tweens leave overrideFrom empty and get the warning; a finished tween is
// ignored without one.
TweenHandle& TweenHandle::setFrom(Vector3 from) {
  if (auto* s = state()) {
    if (s->overrideFrom)
      s->overrideFrom(from);
    else
      LogWarning("Tween: setFrom ignored on a tween that is not a vector tween");
  }
  return *this;
}

// ---------------------------------------------------------------- builders

namespace Tween {
namespace {

// Shared by the begin, apply and overrideFrom closures of one tween. fixedFrom records that
// setFrom chose the start, so begin must not overwrite it with the current value.
struct VectorEnds {
  Vector3 from, to;
  bool fixedFrom = false;
};

// A vector tween through a getter and setter; `prepare` adjusts the ends once both are known.
TweenHandle VectorTween(GameObject& go, float seconds, std::function<Vector3()> get,
                        std::function<void(Vector3)> set, Vector3 to,
                        std::function<void(VectorEnds&)> prepare = {}) {
  TweenSystem* sys = TweenSystem::Get();
  // Without a world there is no system; the empty handle still accepts chained options.
  if (!sys) return {};
  TweenState& t = sys->Add(go, seconds);
  auto ends = std::make_shared<VectorEnds>();
  ends->to = to;
  // prepare comes last because it needs the final start value, whether read here or given through
  // setFrom.
  t.begin = [ends, get, prepare] {
    if (!ends->fixedFrom) ends->from = get();
    if (prepare) prepare(*ends);
  };
  t.apply = [ends, set](float e) { set(Vector3::LerpUnclamped(ends->from, ends->to, e)); };
  // Once the tween has started, a new start value shows at the next apply, but prepare does not
  // run again for it.
  t.overrideFrom = [ends](Vector3 from) {
    ends->from = from;
    ends->fixedFrom = true;
  };
  return {sys, t.id};
}

// The scalar counterpart of VectorTween, without support for setFrom.
TweenHandle FloatTween(GameObject& go, float seconds, std::function<float()> get, std::function<void(float)> set,
                       float to) {
  TweenSystem* sys = TweenSystem::Get();
  if (!sys) return {};
  TweenState& t = sys->Add(go, seconds);
  auto from = std::make_shared<float>(0.0f);
  t.begin = [from, get] { *from = get(); };
  // Not clamped, so overshooting easings pass the target: from 0 to 10, an eased progress of 1.1
  // sets 11.
  t.apply = [from, to, set](float e) { set(*from + (to - *from) * e); };
  return {sys, t.id};
}

// Each target angle moved next to its start angle, so the turn takes the shorter way.
void ShortestAngles(VectorEnds& e) {
  // From 350 to 10 degrees the difference is 20, so the target becomes 370 and the turn does not
  // run back through 340 degrees.
  for (int i = 0; i < 3; ++i) e.to[i] = e.from[i] + Mathf::DeltaAngle(e.from[i], e.to[i]);
}

Transform& Tr(const Ref<GameObject>& r) { return r->transform(); }

}  // namespace

// The getters and setters run only while the object lives (the system checks first).
TweenHandle Move(GameObject& go, Vector3 to, float seconds) {
  Ref<GameObject> r(go);
  return VectorTween(
      go, seconds, [r] { return Tr(r).position(); }, [r](Vector3 v) { Tr(r).setPosition(v); }, to);
}

TweenHandle MoveLocal(GameObject& go, Vector3 to, float seconds) {
  Ref<GameObject> r(go);
  return VectorTween(
      go, seconds, [r] { return Tr(r).localPosition(); }, [r](Vector3 v) { Tr(r).setLocalPosition(v); }, to);
}

namespace {
// Reads the whole position again on each step and replaces one component, so tweens on different
// axes of the same object can run together.
TweenHandle MoveLocalAxis(GameObject& go, int axis, float to, float seconds) {
  Ref<GameObject> r(go);
  return FloatTween(
      go, seconds, [r, axis] { return Tr(r).localPosition()[axis]; },
      [r, axis](float v) {
        Vector3 p = Tr(r).localPosition();
        p[axis] = v;
        Tr(r).setLocalPosition(p);
      },
      to);
}
}  // namespace

TweenHandle MoveLocalX(GameObject& go, float to, float seconds) { return MoveLocalAxis(go, 0, to, seconds); }
TweenHandle MoveLocalY(GameObject& go, float to, float seconds) { return MoveLocalAxis(go, 1, to, seconds); }
TweenHandle MoveLocalZ(GameObject& go, float to, float seconds) { return MoveLocalAxis(go, 2, to, seconds); }

TweenHandle Scale(GameObject& go, Vector3 to, float seconds) {
  Ref<GameObject> r(go);
  return VectorTween(
      go, seconds, [r] { return Tr(r).localScale(); }, [r](Vector3 v) { Tr(r).setLocalScale(v); }, to);
}

// No angle turns by more than 180 degrees, so a target of 360 from 0 does not move; a full spin
// needs several tweens or a Value tween.
TweenHandle Rotate(GameObject& go, Vector3 toEuler, float seconds) {
  Ref<GameObject> r(go);
  return VectorTween(
      go, seconds, [r] { return Tr(r).eulerAngles(); }, [r](Vector3 v) { Tr(r).setEulerAngles(v); }, toEuler,
      ShortestAngles);
}

TweenHandle RotateLocal(GameObject& go, Vector3 toEuler, float seconds) {
  Ref<GameObject> r(go);
  return VectorTween(
      go, seconds, [r] { return Tr(r).localEulerAngles(); }, [r](Vector3 v) { Tr(r).setLocalEulerAngles(v); },
      toEuler, ShortestAngles);
}

// go decides just the lifetime and cancelling. Whatever the callbacks capture must stay valid as
// long as go lives or until the tween is cancelled.
TweenHandle Alpha(GameObject& go, float to, float seconds, std::function<float()> get,
                  std::function<void(float)> set) {
  return FloatTween(go, seconds, std::move(get), std::move(set), to);
}

// Blends the four channels separately and without clamping, so an overshooting easing can hand the
// setter channels outside the range of the two colours.
TweenHandle Color(GameObject& go, kestrel::Color to, float seconds, std::function<kestrel::Color()> get,
                  std::function<void(kestrel::Color)> set) {
  TweenSystem* sys = TweenSystem::Get();
  if (!sys) return {};
  TweenState& t = sys->Add(go, seconds);
  auto from = std::make_shared<kestrel::Color>();
  t.begin = [from, get] { *from = get(); };
  t.apply = [from, to, set](float e) {
    const kestrel::Color& a = *from;
    set({a.r + (to.r - a.r) * e, a.g + (to.g - a.g) * e, a.b + (to.b - a.b) * e, a.a + (to.a - a.a) * e});
  };
  return {sys, t.id};
}

// The setter is not called at creation. Its first call already includes a frame's progress: from 0
// to 10 over 1 second, linear, with a 0.1 second frame, it gets 1. Set the start value yourself if
// it must show before that.
TweenHandle Value(GameObject& go, float from, float to, float seconds, std::function<void(float)> set) {
  return FloatTween(go, seconds, [from] { return from; }, std::move(set), to);
}

TweenHandle Value(GameObject& go, Vector3 from, Vector3 to, float seconds, std::function<void(Vector3)> set) {
  TweenHandle h = VectorTween(go, seconds, [from] { return from; }, std::move(set), to);
  return h;
}

// The object keeps the value it had reached; nothing jumps to the end or back to the start.
void Cancel(GameObject& go) {
  if (TweenSystem* s = TweenSystem::Get()) s->Cancel(go);
}
// Ids start at 1, so the 0 of an empty handle matches nothing. They are counted per system, so an
// id kept from another world must not be used here.
void Cancel(uint64_t tweenId) {
  if (TweenSystem* s = TweenSystem::Get()) s->Cancel(tweenId);
}
// Tweens still waiting in their delay count too.
bool IsTweening(GameObject& go) {
  TweenSystem* s = TweenSystem::Get();
  return s && s->IsTweening(go);
}

}  // namespace Tween
}  // namespace kestrel
