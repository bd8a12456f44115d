#pragma once
// A level's own city, on its level object: switching the level on builds its blocks,
// landmarks and edge under the shared "City"; switching it off destroys them, so only the
// active level's buildings and colliders exist and memory stays flat from level to level.
#include "level/level_content.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class LevelCity : public Component {
  KESTREL_COMPONENT(LevelCity)
 public:
  LevelSpec spec;          // the level file: its city section, look and the places to keep clear
  Ref<GameObject> city;    // where the blocks go ("Environment/City")

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // The level's blocks and edge while it is on, else null.
  GameObject* built() const { return built_.get(); }

  static void Reflect(Reflector<LevelCity>& r);

 private:
  void TearDown();
  Ref<GameObject> built_;
};

}  // namespace kestrel
