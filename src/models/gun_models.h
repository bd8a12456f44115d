#pragma once
// The ten gun models, one builder per kind, painted from the gun record's look colours. The
// shop's display and the gun in the player's hands are the same model.
#include "progress/shop_catalog.h"

namespace kestrel {

class GameObject;
class Transform;

namespace models {

// Names of the marker children every gun model carries (empty objects, no renderer).
inline constexpr const char* kMuzzleName = "Muzzle";        // the barrel's tip, +Z out of the barrel
inline constexpr const char* kEjectName = "EjectPort";      // where spent shells leave, right side
inline constexpr const char* kFlashName = "MuzzleFlash";    // hidden flash under the muzzle
inline constexpr const char* kSpinnerName = "BarrelSpin";   // the minigun's barrel cluster (turns about Z)

// The gun of `gun.look.gunModel`, pointing along +Z with its grip at the origin, under
// `parent`. Carries the markers above; the flash is built hidden.
GameObject& BuildGun(const ShopItem& gun, Transform* parent);

// The muzzle flash alone: bright unlit petals along +Z, about `size` metres long.
GameObject& BuildMuzzleFlash(GameObject& parent, float size);

}  // namespace models
}  // namespace kestrel
