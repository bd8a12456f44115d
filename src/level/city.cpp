#include "level/city.h"

#include "level/streets.h"
#include "models/model_parts.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel {

using models::Block;
using models::Paint;
using models::Part;

void BuildBlocks(World& world, GameObject& city, const LookSpec& look) {
  // A building in each block between the roads near the centre.
  size_t n = 0;
  for (int bx = -2; bx < 2; ++bx) {
    for (int bz = -2; bz < 3; ++bz) {
      const float cx = static_cast<float>(bx) * 60.0f + 30.0f;
      const float cz = static_cast<float>(bz) * 60.0f + 30.0f;
      const float height = 8.0f + static_cast<float>((n * 7) % 5) * 5.0f;
      auto& b = Block(world, "Building", &city.transform(), {cx, height / 2, cz}, {30, height, 30}, 0);
      b.GetComponent<MeshRenderer>()->material->color = look.buildings[n % look.buildings.size()];
      b.setTag("Obstacle");
      ++n;
    }
  }
}

void BuildCity(World& world, Transform& env, const LookSpec& look) {
  GameObject& city = world.CreateGameObject("City", &env);
  BuildRoads(city, look);
  BuildBlocks(world, city, look);
}

// The world's edge: a concrete wall round the ground with a red and white band on top, so the
// end of the world is seen from afar instead of met as a fall.
void BuildEdgeWalls(World& world, Transform& parent) {
  constexpr float kAt = kGroundHalf - 2;  // wall centre line, metres from the origin
  constexpr float kHeight = 3.2f, kThick = 1.2f, kBand = 0.6f;
  constexpr int kPanels = 16;  // band panels per side, alternating red and white
  GameObject& edge = world.CreateGameObject("EdgeWalls", &parent);
  for (int side = 0; side < 4; ++side) {
    const bool alongX = side < 2;
    const float at = (side % 2 == 0 ? 1.0f : -1.0f) * kAt;
    const float length = 2 * kAt + kThick;
    const Vector3 size = alongX ? Vector3{length, kHeight, kThick} : Vector3{kThick, kHeight, length};
    const Vector3 centre = alongX ? Vector3{0, kHeight / 2, at} : Vector3{at, kHeight / 2, 0};
    GameObject& wall = Block(world, "EdgeWall", &edge.transform(), centre, size, 0x8d9399);
    wall.setTag("Obstacle");
    const float panel = length / kPanels;
    for (int k = 0; k < kPanels; ++k) {
      const float along = -length / 2 + panel * (static_cast<float>(k) + 0.5f);
      const Vector3 p = alongX ? Vector3{along, kHeight + kBand / 2, at} : Vector3{at, kHeight + kBand / 2, along};
      const Vector3 sz = alongX ? Vector3{panel, kBand, kThick + 0.1f} : Vector3{kThick + 0.1f, kBand, panel};
      GameObject& band = world.CreateGameObject("Band", &edge.transform());
      band.transform().setLocalPosition(p);
      auto& r = band.AddComponent<MeshRenderer>();
      r.mesh = Mesh::Box(sz);
      r.material = Paint((k + side) % 2 == 0 ? 0xd63031 : 0xf5f6fa);
      r.isStatic = true;
    }
  }
}

}  // namespace kestrel
