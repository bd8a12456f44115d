/*
 * Runs a game world: it owns the objects and systems and takes components through Awake, OnEnable,
 * Start, the frame hooks and destruction. Step is one frame: clocks, due physics steps, updates,
 * delayed calls, routines, late updates, destroys, a pending scene load and rendering. Destroy
 * only marks and queues; FlushDestroys later runs the hooks and moves the dead into a graveyard,
 * which Compact frees once the raw-pointer lists no longer name them. The free functions at the
 * end act on the current world, so one must exist before they are called.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <unordered_set>

#include "platform/core/application.h"
#include "platform/core/field_registry.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"

namespace kestrel {

namespace {
// The newest world still alive; older ones hang off it through previous_.
World* g_current = nullptr;
// Slack for clocks summed from many small steps: without it, a call due exactly now could miss its
// frame through rounding.
constexpr double kTimeEpsilon = 1e-7;

double WallSeconds() {
  using namespace std::chrono;
  // steady_clock never runs backwards, even when the system time is changed.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A component's hook must not take the frame down with it.
template <class F>
void Guarded(Component& c, const char* hook, F&& f) {
  // The error is logged with the component, hook and object names, and the caller goes on to the
  // next component.
  try {
    f();
  } catch (const std::exception& e) {
    LogError(c.typeName(), ".", hook, " on \"", c.gameObject().name(), "\" threw: ", e.what());
  }
}
}  // namespace

World* World::current() { return g_current; }

World::World() : scenes_(std::make_unique<SceneManager>(*this)) {
  previous_ = g_current;
  g_current = this;
  wallStart_ = WallSeconds();
}

World::~World() {
  // Tear down with the usual destroy hooks, then drop systems.
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  // Emptied before the objects go, so StopRoutines, called during their teardown, meets no
  // destroyed handle.
  routines_.clear();
  // A copy, because DestroyNow takes each root out of roots_.
  std::vector<GameObject*> roots = roots_;
  for (GameObject* g : roots) DestroyNow(*g);
  Compact();
  objects_.clear();
  // Systems go last, so they still exist while OnDisable and OnDestroy run.
  systems_.clear();
  // Worlds need not end in the order they began: a world ending under a newer one must not
  // leave that one pointing back at it.
  if (g_current == this) {
    g_current = previous_;
  } else {
    // Unlinks this world from the middle of the chain. With A, B and C begun in that order, ending
    // B makes C point back at A.
    for (World* w = g_current; w; w = w->previous_)
      if (w->previous_ == this) {
        w->previous_ = previous_;
        break;
      }
  }
}

// ---------------------------------------------------------------- objects

GameObject& World::CreateGameObject(std::string name, Transform* parent) {
  auto go = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *go;
  ref.serial_ = ++serial_;
  ++structure_;
  objects_.push_back(std::move(go));
  // Each object starts as a root. SetParent then takes it off this list through OnRootsChanged,
  // and passing false keeps its local pose rather than its world pose.
  roots_.push_back(&ref);
  if (parent) ref.transform().SetParent(parent, false);
  return ref;
}

void World::Destroy(GameObject& go, double delaySeconds) {
  // A delay is counted in game time, so it stands still while the game is paused. The target is
  // not marked until then, and the Ref copes with it dying earlier.
  if (delaySeconds > 0) {
    timedDestroys_.push_back({Ref<Object>(static_cast<Object*>(&go)), true, time_.time + delaySeconds});
    return;
  }
  // Also true when an ancestor was destroyed first, so the object is not queued twice.
  if (go.destroyPending_) return;
  ++structure_;
  // The whole subtree stops taking part from now on.
  std::vector<GameObject*> stack{&go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroyPending_ = true;
    for (auto& c : g->components_) c->destroyPending_ = true;
    for (Transform* t : g->transform().children()) stack.push_back(&t->gameObject());
  }
  // Only the top object is queued, as DestroyNow gathers the subtree again. Hooks and freeing wait
  // for FlushDestroys, so pointers to it stay valid until then.
  destroyQueue_.push_back(&go);
}

void World::Destroy(Component& c, double delaySeconds) {
  // Code throughout uses an object's transform without checking for one, so it must live as long
  // as its object.
  if (dynamic_cast<Transform*>(&c)) {
    LogError("Transform cannot be destroyed; destroy its object instead");
    return;
  }
  if (delaySeconds > 0) {
    timedDestroys_.push_back({Ref<Object>(static_cast<Object*>(&c)), false, time_.time + delaySeconds});
    return;
  }
  if (c.destroyPending_) return;
  ++structure_;
  c.destroyPending_ = true;
  destroyComponentQueue_.push_back(&c);
}

// Does not wait for the end of the frame: on return the subtree is freed, and the caller's
// reference must not be used again.
void World::DestroyImmediate(GameObject& go) {
  DestroyNow(go);
  Compact();
}

void World::DontDestroyOnLoad(GameObject& go) {
  Transform* root = go.transform().root();
  if (root != &go.transform()) LogWarning("DontDestroyOnLoad only works for root objects; marking its root");
  // DestroyNonPersistent looks at the flag on roots only, so marking a child would keep nothing.
  root->gameObject().persistent_ = true;
}

void World::EndBuild() {
  if (buildDepth_ == 0) return;
  // Builds may nest; only the outermost end wakes the components.
  if (--buildDepth_ > 0) return;
  std::vector<Component*> unborn;
  // Swapped out first: components added by the hooks below no longer count as part of a build and
  // wake at once in OnComponentAdded.
  unborn.swap(unborn_);
  // All are marked before the first Awake, since OnActivationChanged and OnEnabledChanged pass
  // over unborn ones, and an Awake may switch another component of the same build.
  for (Component* c : unborn) c->born_ = true;
  for (Component* c : unborn) {
    if (c->destroyPending_) continue;
    if (c->gameObject().activeInHierarchy()) ActivateComponent(*c);
  }
}

// ---------------------------------------------------------------- lifecycle

void World::OnComponentAdded(Component& c) {
  ++structure_;
  // The lists hold only components that have the hook, so the frame passes need not visit the
  // others.
  if (c.hooks_ & kHookFixedUpdate) fixedList_.push_back(&c);
  if (c.hooks_ & kHookUpdate) updateList_.push_back(&c);
  if (c.hooks_ & kHookLateUpdate) lateList_.push_back(&c);
  // While a build is open, Awake waits until EndBuild, when the other objects and components of
  // the build exist too.
  if (buildDepth_ > 0) {
    unborn_.push_back(&c);
    return;
  }
  c.born_ = true;
  if (c.gameObject().activeInHierarchy()) ActivateComponent(c);
}

void World::ActivateComponent(Component& c) {
  if (!c.awoken_) {
    // Awake runs once in a component's life, even when the component itself is disabled.
    c.awoken_ = true;
    Guarded(c, "Awake", [&] { c.Awake(); });
  }
  // Checked after Awake, which may have disabled the component, destroyed it or switched its
  // object off.
  if (c.enabled_ && !c.enabledCalled_ && !c.destroyPending_ && c.gameObject().activeInHierarchy()) CallEnable(c);
}

void World::CallEnable(Component& c) {
  // Set before the hook, so switching the component off inside OnEnable still gets its OnDisable,
  // and a nested activation does not call OnEnable twice.
  c.enabledCalled_ = true;
  Guarded(c, "OnEnable", [&] { c.OnEnable(); });
  QueueStart(c);
}

void World::QueueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  if (c.hooks_ & kHookStart) {
    c.startQueued_ = true;
    pendingStart_.emplace_back(&c);
  } else {
    // With no Start to wait for, the component can take part in the very next hook pass.
    c.started_ = true;
  }
}

void World::DeactivateComponent(Component& c) {
  // OnDisable runs only to match an earlier OnEnable. enabled_ is left alone, so OnEnable is
  // called again when the object comes back.
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void World::OnActivationChanged(GameObject& go, bool nowActive) {
  ++structure_;
  // Index loop: a hook may add components to this object.
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    if (!c.born_) continue;
    if (nowActive) {
      // An earlier component's hook may have switched the object off again; the rest must then
      // stay asleep.
      if (!go.activeInHierarchy_) break;
      ActivateComponent(c);
    } else {
      DeactivateComponent(c);
      // Switching the object off stops routines, whereas disabling just the component, in
      // OnEnabledChanged, lets them run on.
      StopRoutines(c);
    }
  }
}

void World::OnEnabledChanged(Component& c, bool enabled) {
  // Nothing to do before Awake: ActivateComponent reads enabled_ when the time comes.
  if (!c.born_ || !c.awoken_) return;
  if (enabled) {
    if (!c.enabledCalled_ && c.gameObject().activeInHierarchy() && !c.destroyPending_) CallEnable(c);
  } else if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void World::OnRootsChanged(GameObject& go, Transform* oldParent, Transform* newParent) {
  ++structure_;
  // A move from one parent to another leaves the root list alone; a new root goes to its end.
  if (!oldParent && newParent) roots_.erase(std::remove(roots_.begin(), roots_.end(), &go), roots_.end());
  if (oldParent && !newParent) roots_.push_back(&go);
}

// ---------------------------------------------------------------- frame

void World::Step(double frameSeconds) {
  if (frameSeconds < 0) frameSeconds = 0;
  time_.realtime = useWallClock_ ? WallSeconds() - wallStart_ : time_.realtime + frameSeconds;
  time_.unscaledDeltaTime = static_cast<float>(frameSeconds);
  time_.unscaledTime += frameSeconds;
  // A paused application (in the background) runs no game time: no steps, no delayed calls.
  double dt = Application::isPaused()
                  ? 0.0
                  : std::min(frameSeconds, static_cast<double>(time_.maximumDeltaTime)) * time_.timeScale;
  // The cap comes before the time scale. A 0.5 s frame with a cap of 1/3 s and scale 1 moves game
  // time by about 0.333 s, while unscaledTime gains the full 0.5 s.
  time_.deltaTime = static_cast<float>(dt);
  time_.time += dt;
  ++time_.frameCount;

  // Index loops: a system may be added during a pass (created on first use by a component).
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame();

  // Physics steps that are due by now, on game time.
  while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + kTimeEpsilon) {
    // With 0.02 s steps, game time going from 0 to 0.05 runs two steps and leaves fixedTime at
    // 0.04; the remaining 0.01 s counts towards the next frame.
    time_.fixedTime += time_.fixedDeltaTime;
    // Makes Time::time() and Time::deltaTime() give the step's values to code run below.
    time_.inFixedStep = true;
    RunStarts();
    RunHook(fixedList_, kHookFixedUpdate);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PhysicsStep(time_.fixedDeltaTime);
    time_.inFixedStep = false;
  }

  // Again, for frames with no physics step and for components enabled during the last one, as
  // RunHook passes over those not yet started.
  RunStarts();
  RunHook(updateList_, kHookUpdate);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterUpdate();
  RunInvokes();
  RunRoutines();
  RunHook(lateList_, kHookLateUpdate);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterLateUpdate();
  // Destroys come after all the frame's hooks and before a scene load, and Render follows both.
  FlushDestroys();
  scenes_->ApplyPendingLoad();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
}

void World::RunStarts() {
  // Starts may enable further components; run until none are waiting.
  while (!pendingStart_.empty()) {
    std::vector<Ref<Component>> batch;
    // Swapped out so that components queued by a Start go into a fresh list for the next round.
    batch.swap(pendingStart_);
    std::vector<Ref<Component>> notReady;
    for (auto& r : batch) {
      Component* c = r.get();
      if (!c || c->started_) continue;
      if (!c->isActiveAndEnabled()) {
        // startQueued_ stays true, so enabling it again does not queue it a second time.
        notReady.push_back(r);  // waits until it is enabled again
        continue;
      }
      // Set before the call, so a Start that throws is not tried again and the component still
      // gets its updates.
      c->started_ = true;
      c->startQueued_ = false;
      Guarded(*c, "Start", [&] { c->Start(); });
    }
    if (!notReady.empty()) {
      // Keep them for later without looping on them now.
      pendingStart_.insert(pendingStart_.begin(), notReady.begin(), notReady.end());
      // Same size means no Start queued anything new, so another round would change nothing. Two
      // waiting and one new make three against two, and the loop goes on.
      bool onlyWaiting = pendingStart_.size() == notReady.size();
      if (onlyWaiting) break;
    }
  }
}

void World::RunHook(std::vector<Component*>& list, unsigned hook) {
  size_t n = list.size();  // components added during the pass start next pass
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // Read at each component's turn, so one disabled or destroyed earlier in the same pass is left
    // out.
    if (c->destroyPending_ || !c->started_ || !c->enabledCalled_ || !c->enabled_) continue;
    switch (hook) {
      case kHookFixedUpdate: Guarded(*c, "FixedUpdate", [&] { c->FixedUpdate(); }); break;
      case kHookUpdate: Guarded(*c, "Update", [&] { c->Update(); }); break;
      case kHookLateUpdate: Guarded(*c, "LateUpdate", [&] { c->LateUpdate(); }); break;
      default: break;
    }
  }
}

// ---------------------------------------------------------------- delayed calls

void World::Invoke(Component& c, std::string_view op, double seconds, double interval) {
  // Checked here so that RunInvokes can call the method it looks up without testing for null.
  if (!c.typeInfo().FindMethod(op)) {
    LogError("Invoke: ", c.typeName(), " has no operation \"", op, "\"");
    return;
  }
  // A negative delay counts as 0. The order number breaks ties between equal due times and
  // identifies the entry later; a negative interval means the call fires once.
  invokes_.push_back({Ref<Component>(&c), std::string(op), time_.time + std::max(0.0, seconds), interval, ++invokeOrder_});
}

// Only empties the owner. A method fired by RunInvokes may call this, so the entry itself stays
// until the end of that pass.
void World::CancelInvoke(const Component& c, std::optional<std::string_view> op) {
  for (auto& e : invokes_)
    if (e.owner.get() == &c && (!op || e.op == *op)) e.owner.reset();
}

bool World::IsInvoking(const Component& c, std::optional<std::string_view> op) const {
  for (const auto& e : invokes_)
    if (e.owner.get() == &c && (!op || e.op == *op)) return true;
  return false;
}

void World::RunInvokes() {
  std::vector<size_t> due;
  for (size_t i = 0; i < invokes_.size(); ++i)
    if (invokes_[i].owner && invokes_[i].due <= time_.time + kTimeEpsilon) due.push_back(i);
  // Earliest first; calls due at the same time fire in the order they were requested.
  std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
    return invokes_[a].due != invokes_[b].due ? invokes_[a].due < invokes_[b].due
                                              : invokes_[a].order < invokes_[b].order;
  });
  // Firing may add or cancel entries; look each one up again by its order number.
  std::vector<uint64_t> orders;
  for (size_t i : due) orders.push_back(invokes_[i].order);
  for (uint64_t order : orders) {
    auto it = std::find_if(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) { return e.order == order; });
    if (it == invokes_.end() || !it->owner) continue;
    Component* c = it->owner.get();
    // Copied, as the call may add entries and move the vector's contents.
    std::string op = it->op;
    if (it->interval >= 0) {
      // Counted from the last due time, so lateness does not add up: due at 1.0 with interval 0.5
      // and fired at 1.02, it is next due at 1.5. Interval 0 means once a frame; the extra 1e-6
      // exceeds the epsilon, so it does not fire while game time stands still.
      it->due = it->interval > 0 ? it->due + it->interval : time_.time + 1e-6;
    } else {
      // Emptied before the call, so inside its own method a single call no longer counts as
      // waiting.
      it->owner.reset();
    }
    if (c->destroyPending_) continue;
    const MethodInfo* m = c->typeInfo().FindMethod(op);
    Guarded(*c, "Invoke", [&] { m->call(c, Json::array()); });
  }
  std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.owner; });
}

// ---------------------------------------------------------------- routines

Wait MakeWait(WaitForSeconds w) {
  // The end is fixed when the wait is made, in game time, so a pause or a lower time scale
  // stretches the wait.
  double until = World::current()->time().time + w.seconds;
  return {[until] { return World::current()->time().time + kTimeEpsilon >= until; }};
}
Wait MakeWait(WaitForSecondsRealtime w) {
  // Uses the real clock, which moves on even when game time is stopped.
  double until = World::current()->time().realtime + w.seconds;
  return {[until] { return World::current()->time().realtime + kTimeEpsilon >= until; }};
}
Wait MakeWait(NextFrame) {
  // Started during Update of frame 7, a routine is not resumed by RunRoutines in frame 7 but in
  // frame 8.
  int64_t frame = World::current()->time().frameCount;
  return {[frame] { return World::current()->time().frameCount > frame; }};
}

RoutineHandle World::StartRoutine(Component& c, Routine r) {
  // The world now owns the coroutine frame and must destroy it on each way out.
  Routine::Handle h = r.release();
  if (!h) return {};
  if (!c.gameObject().activeInHierarchy() || c.destroyPending_) {
    LogWarning("Routine on \"", c.gameObject().name(), "\" not started: its object is inactive");
    h.destroy();
    return {};
  }
  auto state = std::make_shared<RoutineState>();
  state->id = ++routineIds_;
  RoutineEntry e{Ref<Component>(&c), h, state};
  // Runs up to the first wait right away; a routine that ends there is never stored, and its
  // handle already reads as done.
  if (ResumeRoutine(e)) routines_.push_back(std::move(e));
  return RoutineHandle(state);
}

// Returns true while the routine has more to do. When it ends or throws, the coroutine frame is
// destroyed and the entry's handle emptied.
bool World::ResumeRoutine(RoutineEntry& e) {
  Routine::Handle h = e.handle;
  h.resume();
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& ex) {
      LogError("Routine on \"", e.owner ? e.owner->gameObject().name() : std::string("?"), "\" threw: ", ex.what());
    } catch (...) {
      LogError("Routine threw");
    }
  }
  if (h.done() || h.promise().error) {
    e.state->done = true;
    h.destroy();
    e.handle = {};
    return false;
  }
  return true;
}

// Only marks it. A routine may stop itself, and a coroutine must not be destroyed while it is
// running; RunRoutines does that afterwards.
void World::StopRoutine(const Component& c, const RoutineHandle& h) {
  for (auto& e : routines_)
    if (e.handle && e.owner.get() == &c && e.state->id == h.id()) e.state->stopped = true;
}

void World::StopRoutines(const Component& c) {
  for (auto& e : routines_)
    if (e.handle && e.owner.get() == &c) e.state->stopped = true;
}

void World::RunRoutines() {
  // Routines started during this pass have already run their first part, so they wait for the next
  // pass.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!routines_[i].handle) continue;
    if (routines_[i].state->stopped || !routines_[i].owner || routines_[i].owner->destroyPending_) {
      routines_[i].state->stopped = true;
      routines_[i].handle.destroy();
      routines_[i].handle = {};
      continue;
    }
    bool ready = false;
    Wait& w = routines_[i].handle.promise().wait;
    // A wait without a condition is ready on the next pass.
    ready = !w.ready || w.ready();
    if (!ready) continue;
    // Copy out: resuming may start routines and grow the vector.
    RoutineEntry e = routines_[i];
    // ResumeRoutine emptied only the copy's handle, so the stored one is emptied here too, or it
    // would be destroyed twice.
    if (!ResumeRoutine(e)) routines_[i].handle = {};
  }
  std::erase_if(routines_, [](const RoutineEntry& e) {
    // Catches routines stopped after their turn in this pass.
    if (e.handle && e.state->stopped) e.handle.destroy();
    return !e.handle || e.state->stopped;
  });
}

// ---------------------------------------------------------------- destroys

void World::FlushDestroys() {
  // Due targets go through the ordinary Destroy with no delay, so they join the queues emptied
  // just below.
  for (auto& t : timedDestroys_) {
    if (!t.target || t.due > time_.time + kTimeEpsilon) continue;
    Object* o = t.target.get();
    if (t.isObject)
      Destroy(*static_cast<GameObject*>(o));
    else
      Destroy(*static_cast<Component*>(o));
    t.target.reset();
  }
  std::erase_if(timedDestroys_, [](const TimedDestroy& t) { return !t.target; });

  // OnDestroy may destroy more; keep going until both queues are empty.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    std::vector<Component*> comps;
    comps.swap(destroyComponentQueue_);
    for (Component* c : comps) DestroyComponentNow(*c);
    std::vector<GameObject*> gos;
    gos.swap(destroyQueue_);
    // Refs rather than pointers, as a hook run for one object may free another in the batch.
    std::vector<Ref<GameObject>> refs(gos.begin(), gos.end());
    for (auto& r : refs)
      if (GameObject* g = r.get()) DestroyNow(*g);
  }
  Compact();
}

void World::DestroyComponentNow(Component& c) {
  GameObject& go = c.gameObject();
  ++structure_;
  c.destroyPending_ = true;
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
  }
  // A component that never woke gets no OnDestroy.
  if (c.awoken_) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
  StopRoutines(c);
  auto it = std::find_if(go.components_.begin(), go.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it != go.components_.end()) {
    // Kept alive in the graveyard because the hook lists still hold its raw pointer; Compact drops
    // that before freeing it.
    graveyard_.push_back(std::move(*it));
    go.components_.erase(it);
  }
  dirtyLists_ = true;
}

void World::DestroyNow(GameObject& go) {
  // Depth first, parents before children, as the objects appear in the scene.
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{&go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    order.push_back(g);
    const auto& kids = g->transform().children();
    // Pushed in reverse so the first child is popped first: A with children B and C gives A, B, C.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  ++structure_;
  // Everything is marked before the first hook, so a Destroy called from a hook on part of this
  // subtree returns early.
  for (GameObject* g : order) {
    g->destroyPending_ = true;
    for (auto& c : g->components_) c->destroyPending_ = true;
  }
  for (GameObject* g : order)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component& c = *g->components_[i];
      if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        Guarded(c, "OnDisable", [&] { c.OnDisable(); });
      }
    }
  // A second pass, so the whole subtree has had its OnDisable before the first OnDestroy runs.
  for (GameObject* g : order)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component& c = *g->components_[i];
      if (c.awoken_) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
      StopRoutines(c);
    }
  // Detach the subtree root; children go with it.
  Transform& t = go.transform();
  if (Transform* p = t.parent()) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
    // Set directly instead of through SetParent, which would put the dying object on the root list
    // and refresh its active state.
    t.parent_ = nullptr;
    t.Touch();  // its pose is now its own: what was worked out from the parent is stale
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &go), roots_.end());
  }
  std::unordered_set<GameObject*> dying(order.begin(), order.end());
  // Moving the pointers out leaves null entries in objects_, which Compact erases.
  for (auto& up : objects_)
    if (up && dying.count(up.get())) graveyard_.push_back(std::move(up));
  dirtyLists_ = true;
}

void World::Compact() {
  if (!dirtyLists_) return;
  dirtyLists_ = false;
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& p) { return !p; });
  auto& grave = graveyard_;
  std::unordered_set<const Component*> dead;
  // The graveyard holds whole objects, which bring their components with them, and components
  // destroyed on their own.
  for (auto& o : grave) {
    if (auto* g = dynamic_cast<GameObject*>(o.get()))
      for (auto& c : g->components_) dead.insert(c.get());
    else if (auto* c = dynamic_cast<Component*>(o.get()))
      dead.insert(c);
  }
  // Pruned before the graveyard is cleared, since the lists hold raw pointers and the routines'
  // owners can still be looked up.
  auto prune = [&](std::vector<Component*>& l) { std::erase_if(l, [&](Component* c) { return dead.count(c) > 0; }); };
  prune(fixedList_);
  prune(updateList_);
  prune(lateList_);
  std::erase_if(unborn_, [&](Component* c) { return dead.count(c) > 0; });
  // Routines hold handles, not pointers; their owners now read as null.
  for (auto& e : routines_)
    if (e.handle && dead.count(e.owner.get())) e.state->stopped = true;
  grave.clear();  // frees: every Ref to these now reads null
}

void World::DestroyNonPersistent() {
  std::vector<GameObject*> roots = roots_;
  for (GameObject* g : roots)
    if (!g->persistent_) DestroyNow(*g);
  destroyQueue_.clear();
  // Must come before Compact, because the test reads components that it may free.
  destroyComponentQueue_.erase(
      std::remove_if(destroyComponentQueue_.begin(), destroyComponentQueue_.end(),
                     [](Component* c) { return !c->gameObject().transform().root()->gameObject().persistent_; }),
      destroyComponentQueue_.end());
  Compact();
}

void World::NotifySceneUnloaded() {
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnSceneUnloaded();
  // Restarts Time::timeSinceLevelLoad() from 0.
  time_.levelLoadTime = time_.time;
}

// ---------------------------------------------------------------- finding

std::vector<GameObject*> World::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  // Reversed so the first root is popped first; the result is in scene order, each parent ahead of
  // its children.
  std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    out.push_back(g);
    const auto& kids = g->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  return out;
}

// A name with a slash is a path from a root; otherwise the first active match in scene order wins.
GameObject* World::Find(std::string_view name) const {
  if (name.find('/') != std::string_view::npos) {
    if (name.front() == '/') name.remove_prefix(1);
    size_t slash = name.find('/');
    std::string_view rootName = name.substr(0, slash);
    // Roots sharing a name are tried in turn until one holds the rest of the path.
    for (GameObject* r : roots_) {
      if (r->name() != rootName || !r->activeInHierarchy() || r->destroyPending()) continue;
      // Happens for "/Name": once the leading slash is gone, the root itself is meant.
      if (slash == std::string_view::npos) return r;
      Transform* t = r->transform().Find(name.substr(slash + 1));
      if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
  }
  for (GameObject* g : AllObjects())
    if (g->name() == name && g->activeInHierarchy() && !g->destroyPending()) return g;
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* g : AllObjects())
    if (g->tag() == tag && g->activeInHierarchy() && !g->destroyPending()) out.push_back(g);
  return out;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  // Gives the first object FindGameObjectsWithTag would list, without walking on.
  for (GameObject* g : AllObjects())
    if (g->tag() == tag && g->activeInHierarchy() && !g->destroyPending()) return g;
  return nullptr;
}

// Builds a path that FindByPath can read back. The second live "Enemy" under a root "Level"
// becomes "/Level/Enemy[1]"; the first gets no number.
std::string World::PathOf(const GameObject& go) const {
  std::vector<std::string> parts;
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    const GameObject& g = t->gameObject();
    const std::vector<Transform*>* sib = nullptr;
    std::vector<Transform*> rootTs;
    if (t->parent()) {
      sib = &t->parent()->children();
    } else {
      for (GameObject* r : roots_) rootTs.push_back(&r->transform());
      sib = &rootTs;
    }
    int n = 0;
    for (Transform* s : *sib) {
      if (s == t) break;
      // Same rule as FindByPath: an object on its way out no longer takes an index.
      if (s->gameObject().name() == g.name() && !s->gameObject().destroyPending()) ++n;
    }
    parts.push_back(n == 0 ? g.name() : g.name() + "[" + std::to_string(n) + "]");
  }
  std::string path;
  // The parts were collected from the object upwards, so they are joined in reverse.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) path += "/" + *it;
  return path;
}

// Unlike Find, this also returns inactive objects and needs the leading slash.
GameObject* World::FindByPath(std::string_view path) const {
  if (path.empty() || path.front() != '/') return nullptr;
  path.remove_prefix(1);
  std::vector<Transform*> level;
  for (GameObject* r : roots_) level.push_back(&r->transform());
  GameObject* found = nullptr;
  while (true) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    int index = 0;
    size_t br = part.find('[');
    if (br != std::string_view::npos && part.back() == ']') {
      // For "Enemy[1]" the bracket is at 5 and the length is 8, so one character, "1", is taken.
      std::string num(part.substr(br + 1, part.size() - br - 2));
      try {
        index = std::stoi(num);
      } catch (...) {
        // stoi throws when there is no number or it does not fit an int; such a path matches
        // nothing.
        return nullptr;
      }
      part = part.substr(0, br);
    }
    found = nullptr;
    int n = 0;
    for (Transform* t : level) {
      if (t->gameObject().name() != part || t->gameObject().destroyPending()) continue;
      // Counts only live objects of that name, so "Enemy[1]" is the second of them and a plain
      // "Enemy" the first.
      if (n++ == index) {
        found = &t->gameObject();
        break;
      }
    }
    if (!found) return nullptr;
    if (slash == std::string_view::npos) return found;
    path.remove_prefix(slash + 1);
    level = found->transform().children();
  }
}

// ---------------------------------------------------------------- facades

GameObject& CreateGameObject(std::string name, Transform* parent) {
  return World::current()->CreateGameObject(std::move(name), parent);
}
void Destroy(GameObject& go, double delaySeconds) { World::current()->Destroy(go, delaySeconds); }
void Destroy(Component& c, double delaySeconds) { World::current()->Destroy(c, delaySeconds); }
void DontDestroyOnLoad(GameObject& go) { World::current()->DontDestroyOnLoad(go); }

namespace Time {
double time() {
  const TimeState& t = World::current()->time();
  // During a physics step the clock shows the step's time, which may lie behind the frame's.
  return t.inFixedStep ? t.fixedTime : t.time;
}
float deltaTime() {
  const TimeState& t = World::current()->time();
  // In a physics step this is the full step whatever the time scale, or 0 if the scale is 0.
  return t.inFixedStep ? t.fixedDeltaTime * (t.timeScale > 0 ? 1.0f : 0.0f) : t.deltaTime;
}
float fixedDeltaTime() { return World::current()->time().fixedDeltaTime; }
float unscaledDeltaTime() { return World::current()->time().unscaledDeltaTime; }
double unscaledTime() { return World::current()->time().unscaledTime; }
double realtimeSinceStartup() { return World::current()->time().realtime; }
double timeSinceLevelLoad() {
  const TimeState& t = World::current()->time();
  // Uses the frame's game time, even inside a physics step.
  return t.time - t.levelLoadTime;
}
int64_t frameCount() { return World::current()->time().frameCount; }
float timeScale() { return World::current()->time().timeScale; }
// Game time never runs backwards: a negative scale becomes 0, which stops it.
void setTimeScale(float s) { World::current()->time().timeScale = s < 0 ? 0 : s; }
}  // namespace Time

}  // namespace kestrel
