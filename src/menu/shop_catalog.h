#pragma once
// The items one shop sells (bikes or guns), read from assets/bikes.json or assets/guns.json:
// names, prices, the stat texts the shop shows and the look of the display model.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/content_error.h"
#include "platform/core/math.h"

namespace kestrel {

struct ShopItemLook {
  Color body;
  Color accent;
  // Bikes: wheel radius and length; guns: barrel and body length. Metres.
  float sizeA = 0;
  float sizeB = 0;
};

struct ShopItem {
  std::string name;
  int price = 0;
  std::string bikeSpeed, bikeGrip, bikePower, gunRange;
  ShopItemLook look;
};

struct ShopCatalog {
  // The shops hold exactly this many items: the owned-set strings have one character each.
  static constexpr int kItemCount = 10;

  std::vector<ShopItem> items;

  std::vector<int> Prices() const;
  std::vector<std::string> Column(std::string ShopItem::*field) const;

  // Throws ContentError with the file and entry named.
  static ShopCatalog Parse(const std::string& jsonText, const std::string& fileLabel, bool isGun);
  static ShopCatalog LoadFile(const std::string& path, bool isGun);
  static ShopCatalog Bikes();  // assets/bikes.json
  static ShopCatalog Guns();   // assets/guns.json
};

}  // namespace kestrel
