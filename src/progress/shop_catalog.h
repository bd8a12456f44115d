#pragma once
// The items the two shops sell, one record per bike (assets/bikes.json) and per gun
// (assets/guns.json): the name the shop shows, the price, the stat texts, the look of the
// display model (and, for a bike, of the bike ridden in a level), a bike's handling and a
// gun's combat numbers. The number of entries is the number of items.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/content_error.h"
#include "platform/core/math.h"
#include "progress/gun_stats.h"

namespace kestrel {

// Which gun model a gun record is drawn as, in the shop and in the player's hands.
enum class GunModel { Pistol, Smg, Shotgun, AssaultRifle, Carbine, BattleRifle, LightMg, Marksman, Minigun, Cannon };
// The names the guns file uses, in the order of GunModel.
inline constexpr const char* kGunModelNames[] = {"pistol",      "smg",     "shotgun",  "assault_rifle", "carbine",
                                                 "battle_rifle", "light_mg", "marksman", "minigun",       "cannon"};

struct ShopItemLook {
  Color body;
  Color accent;
  // Bikes: wheel radius and length; guns: barrel and body length. Metres.
  float sizeA = 0;
  float sizeB = 0;
  // Bikes: the model ridden in a level.
  std::string style;        // sport, naked, cruiser, dirt, scooter
  Color seat;
  float tankLength = 0.6f;  // metres
  float wheelbase = 1.4f;   // metres
  // Guns: the model drawn.
  GunModel gunModel = GunModel::Pistol;
};

// A bike's riding tuning; what a bike leaves out keeps the riding model's own default.
struct BikeHandling {
  std::optional<float> maxWheelie, speedWheelie, slipBrake, springs, dampers, bikePower, shiftPower, brakePower,
      maxSteerAngle, maxTurn, shiftDownRPM, shiftUpRPM, idleRPM, stiffness, LimitBackwardSpeed, LimitForwardSpeed;
  std::optional<bool> automaticGear;
  std::optional<std::vector<float>> gears;  // index 0 is reverse
};

struct ShopItem {
  std::string name;
  int price = 0;
  std::string bikeSpeed, bikeGrip, bikePower, gunRange;
  ShopItemLook look;
  BikeHandling handling;  // bikes
  GunStats combat;        // guns
};

struct ShopCatalog {
  // More items than a shop page could ever offer is a mistake in the file.
  static constexpr size_t kMaxItems = 64;

  std::vector<ShopItem> items;

  int count() const { return static_cast<int>(items.size()); }
  std::vector<int> Prices() const;
  std::vector<std::string> Column(std::string ShopItem::*field) const;

  // Throws ContentError with the file and entry named.
  static ShopCatalog Parse(const std::string& jsonText, const std::string& fileLabel, bool isGun);
  static ShopCatalog LoadFile(const std::string& path, bool isGun);
  static ShopCatalog Bikes();  // assets/bikes.json
  static ShopCatalog Guns();   // assets/guns.json
};

}  // namespace kestrel
