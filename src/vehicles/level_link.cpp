#include "vehicles/level_link.h"

namespace kestrel {

namespace {
Ref<Component>& LinkRef() {
  static Ref<Component> ref;
  return ref;
}
}  // namespace

void SetLevelLink(Component& levelController) { LinkRef() = Ref<Component>(&levelController); }

LevelLink* Level() { return dynamic_cast<LevelLink*>(LinkRef().get()); }

}  // namespace kestrel
