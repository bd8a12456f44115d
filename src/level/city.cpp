#include "level/city.h"

#include "level/streets.h"
#include "platform/core/world.h"

namespace kestrel {

void BuildCity(World& world, Transform& env, const LookSpec& look) {
  GameObject& city = world.CreateGameObject("City", &env);
  BuildRoads(city, look);
}

}  // namespace kestrel
