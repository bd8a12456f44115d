#pragma once
// The world: every live object, the frame loop, deferred destroys, delayed calls, routines
// and the engine systems (physics, input, audio, rendering) that hook into the frame.
// One world is current at a time; the class-wide facades (Time, FindObjectOfType, ...) use it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace kestrel {

class SceneManager;

// A part of the engine that takes part in each frame. Override what you need.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}               // before anything else: input
  virtual void PhysicsStep(float /*dt*/) {}  // after each round of FixedUpdate
  virtual void AfterUpdate() {}              // after Update, before routines: tweens, audio
  virtual void AfterLateUpdate() {}          // after LateUpdate: late mesh rebuilds
  virtual void Render() {}                   // last
  virtual void OnSceneUnloaded() {}          // after a scene's objects were destroyed
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the facades use; the newest live world.
  static World* current();

  // --- objects ---
  GameObject& CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
  // Deferred to the end of the frame (or `delaySeconds` of game time later).
  void Destroy(GameObject& go, double delaySeconds = 0);
  void Destroy(Component& c, double delaySeconds = 0);
  // Now, with the destroy hooks; for teardown paths that cannot wait for the frame's end.
  void DestroyImmediate(GameObject& go);
  void DontDestroyOnLoad(GameObject& go);

  // Lifecycle calls of objects created inside a build scope wait until the outermost scope
  // closes, so builders can set fields before Awake.
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();
  bool building() const { return buildDepth_ > 0; }

  // --- frame ---
  // Runs one frame whose unscaled length is `frameSeconds`.
  void Step(double frameSeconds);
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  // Real-time waits follow the wall clock when true; else the frame clock (repeatable runs).
  void setUseWallClock(bool on) { useWallClock_ = on; }

  // --- systems ---
  template <class T>
  T& AddSystem(std::unique_ptr<T> s) {
    T& ref = *s;
    systems_.push_back(std::move(s));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    // Asked many times a frame (input, ray casts): an exact type match costs a compare, the
    // cast only runs for a system found through a base class.
    for (const auto& s : systems_)
      if (typeid(*s) == typeid(T)) return static_cast<T*>(s.get());
    for (const auto& s : systems_)
      if (auto* p = dynamic_cast<T*>(s.get())) return p;
    return nullptr;
  }

  SceneManager& scenes() { return *scenes_; }

  // --- finding ---
  // Roots in scene order.
  const std::vector<GameObject*>& roots() const { return roots_; }
  // Every live object, depth first from the roots in scene order.
  std::vector<GameObject*> AllObjects() const;
  // First active object of that name; "A/B" walks a path from a root.
  GameObject* Find(std::string_view nameOrPath) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* FindWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  // Moves on whenever an object or a component comes or goes, an object is switched on or
  // off in the tree, or moves in it: a search of the scene kept from an earlier frame gives
  // what a new search would while this holds.
  uint64_t structureVersion() const { return structure_; }
  // "/Root/Child/Name[1]"; the n-th of same-named siblings from 0.
  std::string PathOf(const GameObject& go) const;
  GameObject* FindByPath(std::string_view path) const;

  // --- delayed calls and routines (used through Component) ---
  void Invoke(Component& c, std::string_view op, double seconds, double interval);
  void CancelInvoke(const Component& c, std::optional<std::string_view> op);
  bool IsInvoking(const Component& c, std::optional<std::string_view> op) const;
  RoutineHandle StartRoutine(Component& c, Routine r);
  void StopRoutine(const Component& c, const RoutineHandle& h);
  void StopRoutines(const Component& c);
  size_t routineCount() const { return routines_.size(); }

  // Called by GameObject / Component.
  void OnComponentAdded(Component& c);
  void OnActivationChanged(GameObject& go, bool nowActive);
  void OnEnabledChanged(Component& c, bool enabled);
  void OnRootsChanged(GameObject& go, Transform* oldParent, Transform* newParent);

  // Scene replacement, run by SceneManager at the end of a frame.
  void DestroyNonPersistent();
  void NotifySceneUnloaded();

 private:
  struct InvokeEntry {
    Ref<Component> owner;
    std::string op;
    double due;
    double interval;  // < 0 for a one-shot
    uint64_t order;
  };
  struct RoutineEntry {
    Ref<Component> owner;
    Routine::Handle handle;
    std::shared_ptr<RoutineState> state;
  };
  struct TimedDestroy {
    Ref<Object> target;
    bool isObject;
    double due;
  };

  void RunStarts();
  void RunFixedUpdates();
  void RunHook(std::vector<Component*>& list, unsigned hook);
  void RunInvokes();
  void RunRoutines();
  bool ResumeRoutine(RoutineEntry& e);  // false when it finished
  void FlushDestroys();
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);
  void DestroyNow(GameObject& go);
  void DestroyComponentNow(Component& c);
  void CallEnable(Component& c);
  void QueueStart(Component& c);
  void Compact();

  TimeState time_;
  bool useWallClock_ = false;
  double wallStart_ = 0;
  int buildDepth_ = 0;
  uint64_t serial_ = 0;
  uint64_t invokeOrder_ = 0;
  int routineIds_ = 0;
  bool dirtyLists_ = false;
  uint64_t structure_ = 0;

  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
  std::vector<GameObject*> roots_;
  std::vector<Component*> unborn_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Component*> fixedList_, updateList_, lateList_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> destroyComponentQueue_;
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<InvokeEntry> invokes_;
  std::vector<RoutineEntry> routines_;
  std::vector<std::unique_ptr<Object>> graveyard_;  // freed at the end of the flush
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unique_ptr<SceneManager> scenes_;
  World* previous_ = nullptr;
};

// RAII build scope.
class BuildScope {
 public:
  explicit BuildScope(World& w) : w_(w) { w_.BeginBuild(); }
  ~BuildScope() { w_.EndBuild(); }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

 private:
  World& w_;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (const auto& go : objects_) {
    if (go->destroyPending() || (!includeInactive && !go->activeInHierarchy())) continue;
    if (T* p = go->GetComponent<T>()) return p;
  }
  return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (const auto& go : objects_) {
    if (go->destroyPending() || (!includeInactive && !go->activeInHierarchy())) continue;
    for (T* p : go->GetComponents<T>()) out.push_back(p);
  }
  return out;
}

// Facades on the current world, in the engine's usual spelling.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return World::current()->FindObjectOfType<T>(includeInactive);
}
inline GameObject* FindGameObject(std::string_view name) { return World::current()->Find(name); }
GameObject& CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
void Destroy(GameObject& go, double delaySeconds = 0);
void Destroy(Component& c, double delaySeconds = 0);
void DontDestroyOnLoad(GameObject& go);

}  // namespace kestrel
