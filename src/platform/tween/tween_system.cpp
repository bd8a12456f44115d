/*
 * Owns the tweens of a world and steps them once per frame. AfterUpdate walks active_ and lets
 * Advance move each tween; tweens made by callbacks during that pass wait in added_. Finishing and
 * cancelling just mark a tween dead, and the removal waits until the walk is over, so callbacks
 * can create and cancel tweens in the middle of it.
 */
#include "platform/tween/tween_system.h"

#include <algorithm>

namespace kestrel {

TweenSystem* TweenSystem::Get() {
  World* w = World::current();
  if (!w) return nullptr;
  if (auto* s = w->GetSystem<TweenSystem>()) return s;
  return &w->AddSystem(std::make_unique<TweenSystem>());
}

TweenState& TweenSystem::Add(GameObject& target, float seconds) {
  auto t = std::make_unique<TweenState>();
  t->id = nextId_++;
  t->target = Ref<GameObject>(target);
  t->duration = std::max(0.0f, seconds);
  t->createdFrame = target.world().time().frameCount;
  // Taken before the move empties t. The state is on the heap, so the reference survives growth of
  // the vectors, until the dead tween is erased.
  TweenState& ref = *t;
  (running_ ? added_ : active_).push_back(std::move(t));
  return ref;
}

// Searches added_ as well, so options can be chained on a tween created inside a callback.
TweenState* TweenSystem::Find(uint64_t id) {
  for (auto* list : {&active_, &added_})
    for (auto& t : *list)
      if (t->id == id && !t->dead) return t.get();
  return nullptr;
}

void TweenSystem::Cancel(const GameObject& go) {
  for (auto* list : {&active_, &added_})
    for (auto& t : *list)
      if (t->target.get() == &go) t->dead = true;
}

void TweenSystem::Cancel(uint64_t id) {
  if (TweenState* t = Find(id)) t->dead = true;
}

bool TweenSystem::IsTweening(const GameObject& go) const {
  for (const auto* list : {&active_, &added_})
    for (const auto& t : *list)
      if (!t->dead && t->target.get() == &go) return true;
  return false;
}

size_t TweenSystem::count() const {
  size_t n = 0;
  for (const auto* list : {&active_, &added_})
    for (const auto& t : *list) n += t->dead ? 0 : 1;
  return n;
}

bool TweenSystem::Advance(TweenState& t, float dt) {
  if (t.delay > 0) {
    t.delay -= dt;
    if (t.delay > 0) return true;
    // With 0.05 left and a frame of 0.08, delay becomes -0.03 and the tween moves by 0.03.
    dt = -t.delay;  // the part of the frame after the delay ran out
    t.delay = 0;
  }
  if (!t.started) {
    t.started = true;
    if (t.begin) t.begin();
  }
  // Must come before the loop below, which would not end with a duration of 0. Ping-pong rests at
  // its start value, the others at their end.
  if (t.duration <= 0) {  // nothing to animate, loops or not
    t.apply(Evaluate(t.ease, t.loop == TweenLoop::PingPong ? 0.0f : 1.0f));
    return false;
  }
  t.elapsed += dt;
  // A long frame can cross several passes: duration 0.2 and elapsed 0.5 cross two and leave 0.1,
  // halfway into the third.
  while (t.elapsed >= t.duration) {
    switch (t.loop) {
      case TweenLoop::None:
        t.apply(Evaluate(t.ease, 1));
        return false;
      case TweenLoop::Clamp:
        if (t.loopsLeft > 0 && --t.loopsLeft == 0) {
          t.apply(Evaluate(t.ease, 1));
          return false;
        }
        break;
      case TweenLoop::PingPong:
        // Only the end of a way back completes a cycle.
        if (t.backwards) {
          if (t.loopsLeft > 0 && --t.loopsLeft == 0) {
            t.apply(Evaluate(t.ease, 0));
            return false;
          }
        }
        t.backwards = !t.backwards;
        break;
    }
    t.elapsed -= t.duration;
  }
  float r = t.elapsed / t.duration;
  // The way back replays the curve in reverse: a quarter of the way back evaluates at 0.75.
  t.apply(Evaluate(t.ease, t.backwards ? 1 - r : r));
  return true;
}

void TweenSystem::AfterUpdate() {
  World* w = World::current();
  if (!w) return;
  const TimeState& time = w->time();
  running_ = true;
  for (size_t i = 0; i < active_.size(); ++i) {
    TweenState& t = *active_[i];
    if (t.dead) continue;
    if (!t.target) {  // its object is gone: end without a word
      t.dead = true;
      continue;
    }
    if (t.createdFrame >= time.frameCount) continue;
    float dt = t.ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
    if (!Advance(t, dt)) {
      // Marked before the callback, which therefore no longer finds this tween through Find or
      // IsTweening.
      t.dead = true;
      if (t.onComplete) {
        auto done = std::move(t.onComplete);
        done();
      }
    }
  }
  running_ = false;
  std::erase_if(active_, [](const auto& t) { return t->dead; });
  // A tween cancelled while it waited here joins as dead, is skipped by the next pass and erased
  // after it.
  for (auto& t : added_) active_.push_back(std::move(t));
  added_.clear();
}

}  // namespace kestrel
