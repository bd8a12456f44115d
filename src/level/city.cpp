/*
 * Lays the street grid as flat strips under one "City" object, coloured from the level's look.
 */
#include "level/city.h"

#include "models/model_parts.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel {

using models::Part;

void BuildRoads(GameObject& city, const LookSpec& look) {
  // Roads every 60 m both ways, across the whole ground.
  for (int i = -2; i <= 2; ++i) {
    // Centre lines fall at -120, -60, 0, 60 and 120 m.
    const float c = static_cast<float>(i) * 60.0f;
    for (Vector3 size : {Vector3{12, 0.02f, kGroundHalf * 2}, Vector3{kGroundHalf * 2, 0.02f, 12}}) {
      const bool northSouth = size.x < size.z;
      // The east-west strips sit 2 mm higher, because at equal heights the overlapping tops would
      // flicker at every crossing.
      auto& road = Part(city, "Road", Mesh::Box(size), 0, northSouth ? Vector3{c, 0.01f, 0} : Vector3{0, 0.012f, c});
      road.GetComponent<MeshRenderer>()->material->color = look.road;
      road.GetComponent<MeshRenderer>()->isStatic = true;
    }
  }
}

void BuildCity(World& world, Transform& env, const LookSpec& look) {
  GameObject& city = world.CreateGameObject("City", &env);
  BuildRoads(city, look);
}

}  // namespace kestrel
