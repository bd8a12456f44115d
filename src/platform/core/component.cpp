/*
 * Passes a component's requests on to its game object and world, which keep the timers, routines
 * and hook calls. Almost everything here goes through gameObject_, which is still null in a
 * component's constructor, so such calls must wait until it is attached.
 */
#include "platform/core/component.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace kestrel {

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  // Set before the world is told, so code it runs sees the new state; setting the same value again
  // tells it nothing.
  enabled_ = on;
  gameObject_->world().OnEnabledChanged(*this, on);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && awoken_ && gameObject_->activeInHierarchy() && !destroyPending();
}

// The interval of -1 marks a single call. InvokeRepeating raises negative intervals to 0, so a
// repeating call cannot be mistaken for one.
void Component::Invoke(std::string_view op, double seconds) { world().Invoke(*this, op, seconds, -1.0); }
void Component::InvokeRepeating(std::string_view op, double first, double interval) {
  world().Invoke(*this, op, first, interval < 0 ? 0 : interval);
}
void Component::CancelInvoke(std::string_view op) { world().CancelInvoke(*this, op); }
void Component::CancelInvoke() { world().CancelInvoke(*this, std::nullopt); }
bool Component::IsInvoking(std::string_view op) const { return world().IsInvoking(*this, op); }
bool Component::IsInvoking() const { return world().IsInvoking(*this, std::nullopt); }

RoutineHandle Component::StartCoroutine(Routine r) { return world().StartRoutine(*this, std::move(r)); }
void Component::StopCoroutine(const RoutineHandle& h) { world().StopRoutine(*this, h); }
void Component::StopAllCoroutines() { world().StopRoutines(*this); }

}  // namespace kestrel
