/*
 * Keeps a list of callbacks and runs them in the order they were added. An entry may be tied to a
 * component, and once that owner is gone it is skipped, then dropped at the next Invoke.
 */
#include "platform/ui/ui_event.h"

#include <algorithm>
#include <exception>

#include "platform/core/field_registry.h"
#include "platform/core/log.h"

namespace kestrel {

void UIEvent::AddListener(Listener fn) { entries_.push_back({std::move(fn), {}, false}); }

void UIEvent::AddListener(Component& owner, Listener fn) { entries_.push_back({std::move(fn), Ref<Component>(owner), true}); }

bool UIEvent::AddListener(Component& target, std::string_view method) {
  const MethodInfo* m = target.typeInfo().FindMethod(method);
  // Invoke has no arguments to pass on, so only methods that take none are accepted.
  if (!m || m->arity != 0) {
    LogError("UI listener: ", target.typeName(), " has no operation ", method, m ? " without arguments" : "");
    return false;
  }
  Ref<Component> ref(target);
  auto call = m->call;
  entries_.push_back({[ref, call] {
                        if (Component* c = ref.get()) call(c, Json::array());
                      },
                      ref, true});
  return true;
}

void UIEvent::Invoke() {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.alive(); }),
                 entries_.end());
  // A listener may add others while running, which could move entries_ in memory; the copy keeps
  // the loop valid, and new listeners first run at the next Invoke.
  std::vector<Entry> snapshot = entries_;
  for (const Entry& e : snapshot) {
    // An earlier listener may have destroyed this one's owner.
    if (!e.alive() || !e.fn) continue;
    // One failing listener does not stop those after it.
    try {
      e.fn();
    } catch (const std::exception& ex) {
      LogError("UI listener failed: ", ex.what());
    }
  }
}

size_t UIEvent::listenerCount() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive(); }));
}

}  // namespace kestrel
