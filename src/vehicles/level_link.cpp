/*
 * Stores the two ways to reach the level: a registered component, and a provider function asked
 * again on each lookup.
 */
#include "vehicles/level_link.h"

namespace kestrel {

namespace {

// A static inside a function is built on first use, so registration works during other files'
// static initialisation too.
Ref<Component>& LinkRef() {
  static Ref<Component> ref;
  return ref;
}

LevelLinkProvider& DefaultProvider() {
  static LevelLinkProvider provider = nullptr;
  return provider;
}

}  // namespace

void SetLevelLink(Component& levelController) { LinkRef() = Ref<Component>(&levelController); }

void SetDefaultLevelLink(LevelLinkProvider provider) { DefaultProvider() = provider; }

LevelLink* Level() {
  // The cast gives null for an empty link or a component that is no LevelLink, and the provider
  // then decides.
  if (auto* explicitLink = dynamic_cast<LevelLink*>(LinkRef().get())) return explicitLink;
  LevelLinkProvider provider = DefaultProvider();
  return provider ? provider() : nullptr;
}

}  // namespace kestrel
