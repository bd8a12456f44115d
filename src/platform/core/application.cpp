/*
 * Keeps process-wide quit and pause flags, and a list of pause listeners tied to their owners'
 * lives. SetPaused ignores a repeated value; on a change it sets the flag first, so listeners
 * already see the new state, then removes dead owners' entries and calls the others. Nothing here
 * takes a lock.
 */
#include "platform/core/application.h"

#include <memory>
#include <vector>

#include "platform/core/log.h"

namespace kestrel::Application {

namespace {
bool quitRequested = false;
bool paused = false;

struct PauseListener {
  std::weak_ptr<LifeToken> owner;
  std::function<void(bool)> fn;
};
std::vector<PauseListener>& PauseListeners() {
  static std::vector<PauseListener> list;
  return list;
}
}  // namespace

void Quit() {
  if (!quitRequested) Log("Application: quit requested");
  quitRequested = true;
}

bool isQuitRequested() { return quitRequested; }

void SetPaused(bool on) {
  if (paused == on) return;
  paused = on;
  Log("Application: ", on ? "paused" : "resumed");
  auto& list = PauseListeners();
  std::erase_if(list, [](const PauseListener& l) {
    auto t = l.owner.lock();
    return !t || !t->alive;
  });
  // A listener may add listeners; those hear the next change.
  auto now = list;
  for (auto& l : now) {
    auto t = l.owner.lock();
    // Tested again because an earlier listener in this pass may have ended this owner's life.
    if (t && t->alive) l.fn(on);
  }
}

bool isPaused() { return paused; }

void OnPause(const Object& owner, std::function<void(bool)> fn) {
  PauseListeners().push_back({owner.lifeToken(), std::move(fn)});
}

}  // namespace kestrel::Application
