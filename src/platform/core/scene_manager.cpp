/*
 * Holds the registered scene builders and moves the world from one scene to another. LoadScene
 * only records a request, and ApplyPendingLoad carries it out: it clears non-persistent objects,
 * builds the scene, then tells the listeners. Lookups take the first registered match.
 */
#include "platform/core/scene_manager.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace kestrel {

void SceneManager::Register(std::string name, int buildIndex, Builder build) {
  scenes_.push_back({{std::move(name), buildIndex}, std::move(build)});
}

bool SceneManager::Has(std::string_view name) const {
  return std::any_of(scenes_.begin(), scenes_.end(), [&](const Entry& e) { return e.info.name == name; });
}
bool SceneManager::Has(int buildIndex) const {
  return std::any_of(scenes_.begin(), scenes_.end(), [&](const Entry& e) { return e.info.buildIndex == buildIndex; });
}

bool SceneManager::LoadScene(std::string_view name) {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].info.name == name) {
      // An index is stored, so a second request before the load is applied replaces the first.
      pending_ = static_cast<long>(i);
      return true;
    }
  LogError("Scene '", name, "' couldn't be loaded because it has not been registered");
  return false;
}

bool SceneManager::LoadScene(int buildIndex) {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].info.buildIndex == buildIndex) {
      pending_ = static_cast<long>(i);
      return true;
    }
  LogError("Scene with build index ", buildIndex, " couldn't be loaded because it has not been registered");
  return false;
}

void SceneManager::LoadSceneNow(std::string_view name) {
  if (!LoadScene(name)) return;
  ApplyPendingLoad();
}

void SceneManager::OnSceneLoaded(const Object& owner, std::function<void(const SceneInfo&)> fn) {
  listeners_.push_back({owner.lifeToken(), std::move(fn)});
}

void SceneManager::ApplyPendingLoad() {
  if (pending_ < 0) return;
  size_t entry = static_cast<size_t>(pending_);
  // Cleared before the builder and listeners run, so a load they request stays pending for the
  // next call.
  pending_ = -1;
  world_.DestroyNonPersistent();
  world_.NotifySceneUnloaded();
  Build(entry);
}

void SceneManager::Build(size_t entry) {
  active_ = scenes_[entry].info;
  {
    // The inner block ends this scope before any listener is called.
    BuildScope scope(world_);
    scenes_[entry].build(world_);
  }
  std::erase_if(listeners_, [](const Listener& l) {
    auto t = l.owner.lock();
    return !t || !t->alive;
  });
  // Iterating over a copy lets a callback add listeners without invalidating the loop. Each owner
  // is checked again because an earlier callback may have destroyed it.
  auto listeners = listeners_;
  for (auto& l : listeners) {
    auto t = l.owner.lock();
    if (t && t->alive) l.fn(active_);
  }
}

}  // namespace kestrel
