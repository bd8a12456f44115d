#pragma once
// Scenes: registered builders with a name and a build index. Loading replaces every
// non-persistent object at the end of the frame, then builds the new scene.
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/object.h"

namespace kestrel {

class World;

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
};

class SceneManager {
 public:
  using Builder = std::function<void(World&)>;
  explicit SceneManager(World& w) : world_(w) {}

  void Register(std::string name, int buildIndex, Builder build);
  bool Has(std::string_view name) const;
  bool Has(int buildIndex) const;

  // Deferred to the end of the frame. An unknown scene logs an error and changes nothing.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  // Builds a scene right away (tests and start-up); same as a load at the end of a frame.
  void LoadSceneNow(std::string_view name);
  bool loadPending() const { return pending_ >= 0; }

  const SceneInfo& activeScene() const { return active_; }
  int sceneCountInBuildSettings() const { return static_cast<int>(scenes_.size()); }

  // Raised after each scene load has built its objects. The owner keeps the listener alive:
  // it is dropped once the owner is destroyed.
  void OnSceneLoaded(const Object& owner, std::function<void(const SceneInfo&)> fn);

  // Called by the world at the end of a frame.
  void ApplyPendingLoad();

 private:
  struct Entry {
    SceneInfo info;
    Builder build;
  };
  struct Listener {
    std::weak_ptr<LifeToken> owner;
    std::function<void(const SceneInfo&)> fn;
  };
  void Build(size_t entry);
  World& world_;
  std::vector<Entry> scenes_;
  std::vector<Listener> listeners_;
  SceneInfo active_;
  long pending_ = -1;  // index into scenes_
};

}  // namespace kestrel
