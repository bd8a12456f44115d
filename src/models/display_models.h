#pragma once
// The shops' display models: the same bikes and guns the player rides and holds, in the
// colours of the catalogue.
#include "progress/shop_catalog.h"

namespace kestrel {

class GameObject;
class Transform;

// A bike about 2 m long facing +Z, wheels on y = 0, under `parent`.
GameObject& BuildBikeModel(const ShopItem& bike, Transform* parent);
// A gun about 1 m long pointing along +Z, centred on its grip, under `parent`.
GameObject& BuildGunModel(const ShopItem& gun, Transform* parent);

}  // namespace kestrel
