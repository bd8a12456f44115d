/*
 * Builds a shop item's model by forwarding: a bike's root object is created and named here, a
 * gun's comes ready from models::BuildGun.
 */
#include "models/display_models.h"

#include "models/bike_models.h"
#include "models/gun_models.h"
#include "platform/core/world.h"

namespace kestrel {

GameObject& BuildBikeModel(const ShopItem& bike, Transform* parent) {
  GameObject& root = CreateGameObject(bike.name, parent);
  models::BuildBikeLook(root, bike.look);
  return root;
}

GameObject& BuildGunModel(const ShopItem& gun, Transform* parent) { return models::BuildGun(gun, parent); }

}  // namespace kestrel
