#pragma once
// Pieces of the game scene's builder: the world's bodies and looks, and the HUD with its pages.
#include "level/city.h"
#include "level/level_content.h"
#include "progress/shop_catalog.h"

namespace kestrel {

class World;
class GameObject;
class GameManager;

namespace ingame {

void BuildEnvironment(World& world);
void AddTargetBody(GameObject& go, const TargetSpec& spec);
// The start container of level `levelNumber` (its paint varies from level to level).
void AddContainerBody(World& world, GameObject& container, int levelNumber);
void AddCameraParts(GameObject& camera);
// The model of a gun record under one of the player's guns, on the held-gun layer.
void AddGunParts(GameObject& gun, const ShopItem& item);
void AddExplosion(GameObject& effect);

void BuildHud(World& world, GameManager& gm);
void BuildPages(World& world, GameManager& gm);

}  // namespace ingame
}  // namespace kestrel
