#pragma once
// The guns' combat numbers: the "combat" entry of each gun record of assets/guns.json (gun
// shop order). The shop's stat texts are made from the same numbers, so each is written once.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kestrel {

struct GunStats {
  int gunDamage = 1;
  float fireRate = 0.25f;    // seconds
  float weaponRange = 100;   // metres
  float hitForce = 100;      // newtons
};

// One "combat" object; throws ContentError naming `where` and the bad key.
GunStats ParseGunStatsEntry(const nlohmann::json& combat, const std::string& where);
// The whole guns file's text; throws ContentError naming `source` and the bad entry.
std::vector<GunStats> ParseGunStats(const std::string& text, const std::string& source);
// The combat numbers of the gun records (ShopCatalog::Guns()), read once per process.
const std::vector<GunStats>& GameGunStats();

// The shop's stat values of a gun (the page shows the captions).
std::string FireRateText(const GunStats& g);   // shots per second, "3 / S"
std::string DamageText(const GunStats& g);     // per hit, "10"
std::string PowerText(const GunStats& g);      // damage per second, "30 / S"
std::string RangeText(const GunStats& g);      // "60 M"

}  // namespace kestrel
