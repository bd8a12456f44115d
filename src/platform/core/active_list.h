#pragma once
// The enabled, active instances of a component type, kept by OnEnable/OnDisable (and the
// destructor, for objects torn down without hooks) so per-frame code (the renderer, the
// mixer) never walks the whole scene to find its cameras, lights or listener.
#include <algorithm>
#include <vector>

namespace kestrel {

class World;

template <class T>
class ActiveList {
 public:
  static void Add(T* c) { items().push_back(c); }
  static void Remove(T* c) {
    auto& v = items();
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
  }
  // In enable order; filter by world when several are alive.
  static std::vector<T*>& items() {
    // Never freed: components of a world that lives in static storage may be destroyed
    // after this list would be.
    static auto* v = new std::vector<T*>();
    return *v;
  }
};

}  // namespace kestrel
