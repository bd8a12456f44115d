#pragma once
// A list of listeners a UI element calls (a button's click, press and release). A listener
// tied to a component is dropped once that component is destroyed, so no callback outlives
// the object it works on.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace kestrel {

class UIEvent {
 public:
  using Listener = std::function<void()>;

  // Lives as long as the event; for listeners that capture nothing of a scene.
  void AddListener(Listener fn);
  // Called only while `owner` exists.
  void AddListener(Component& owner, Listener fn);
  // Calls the operation `method` that `target`'s type registers (no arguments); false, with
  // the reason logged, when there is no such operation.
  bool AddListener(Component& target, std::string_view method);
  void RemoveAllListeners() { entries_.clear(); }
  // Calls every live listener in the order added. Listeners added meanwhile wait for the
  // next call; one that throws is logged and the rest still run.
  void Invoke();
  // Live listeners.
  size_t listenerCount() const;

 private:
  struct Entry {
    Listener fn;
    Ref<Component> owner;
    bool owned = false;
    bool alive() const { return !owned || owner.get() != nullptr; }
  };
  std::vector<Entry> entries_;
};

}  // namespace kestrel
