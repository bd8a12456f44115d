/*
 * Builds the blocks, edge and street posts under one root object, so that a single destroy removes
 * the lot; built_ remembers that root.
 */
#include "level/level_city.h"

#include "level/city.h"
#include "level/streets.h"
#include "platform/core/world.h"

namespace kestrel {

void LevelCity::OnEnable() {
  // Clears an earlier build first, so enabling twice cannot leave two sets.
  TearDown();
  GameObject* parent = city.get();
  if (!parent) return;
  World& w = world();
  GameObject& root = w.CreateGameObject("Blocks_Level_" + std::to_string(spec.number), &parent->transform());
  BuildBlocks(w, root, spec);
  BuildEdge(w, root.transform(), spec.city.edge, spec.look);
  BuildStreetPosts(root, spec);
  built_ = &root;
}

void LevelCity::OnDisable() { TearDown(); }
void LevelCity::OnDestroy() { TearDown(); }

void LevelCity::TearDown() {
  GameObject* go = built_.get();
  // Forgotten before the destroy, so OnDestroy following OnDisable finds nothing left to do.
  built_ = nullptr;
  if (!go || go->destroyPending()) return;
  // Off at once (colliders and renderers leave now), gone at the end of the frame.
  go->SetActive(false);
  world().Destroy(*go);
}

void LevelCity::Reflect(Reflector<LevelCity>& r) {
  r.Field("city", &LevelCity::city);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::LevelCity)
